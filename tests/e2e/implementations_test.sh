#!/usr/bin/env bash
# Builds listcheck and listcheck-deep against the list types students hand
# in, as a user builds them (-DLISTCHECK_LIST_DIR), and checks that each
# gets a true report: the shapes that must be accepted, the faults that
# must be named, crashes and hangs in both programs, and a memory error
# under the sanitizers.
#   implementations_test.sh SOURCE_DIR CASE            the native build
#   implementations_test.sh SOURCE_DIR CASE --windows [HELPER]
#                                    the MinGW build, run under Wine; with
#                                    HELPER (console_helper.exe), the bench's
#                                    unfinished exit is also run in a console
# Each case starts from tests/implementations/student (C++) or in_c (C),
# copied to a temporary folder and changed by the case's edits.
set -uo pipefail

source_dir=$(realpath "$1")
case_name=$2
windows=${3:-}
helper=${4:+$(realpath "$4")}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/lib.sh"
# The builds listcheck-deep makes of a folder, in this test's own cache.
export XDG_CACHE_HOME=$work/cache
cleanup() {
  tmux kill-server 2>/dev/null
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
dir=$work/their_list
build_dir=$work/build

# How the programs are built and started, and what they say of a crash.
platform_options=()
run=()
exe=
bench_segv="memóriahiba (SIGSEGV)"
deep_segv=$bench_segv
abort_reason="abort() hívás, például egy nem teljesült assert (SIGABRT)"
deep_abort="(SIGABRT)"
if [ "$windows" = --windows ]; then
  platform_options=(-DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake")
  export WINEPREFIX=$work/wine WINEDEBUG=-all
  make_wine_prefix || fail "wineboot could not make the prefix"
  run=(wine)
  exe=.exe
  bench_segv="memóriahiba (hozzáférési hiba, 0xC0000005)"
  deep_segv=$bench_segv
  deep_abort="(3-as kód)"
fi

# Copies the base list type and applies `sed` edits to FILE: edit FILE EXPR.
from() { mkdir -p "$dir" && cp "$source_dir/tests/implementations/$1/"* "$dir/"; }
edit() { sed -i "$2" "$dir/$1"; }
# Renames the record's link fields, which the deep check then cannot read:
# it judges the list type by what its operations answer.
hide_fields() {
  sed -i 's/\bfirst\b/head/g; s/\bcurrent\b/cursor/g; s/\bnext\b/after/g; s/\bprevious\b/before/g' \
    "$dir/list.h" "$dir/list.cpp"
}
# Makes the C list type's text a char array holding a NUL-terminated
# string, copied with strncpy, as C courses teach it.
c_strings() {
  edit list.h 's/^typedef unsigned char ElementText\[256\];$/typedef char ElementText[256];/'
  edit list.c 's/^  memcpy(text, list->current->value, sizeof(ElementText));$/  strncpy(text, list->current->value, sizeof(ElementText) - 1);\n  text[sizeof(ElementText) - 1] = 0;/'
  edit list.c 's/^  memcpy(node->value, text, sizeof(ElementText));$/  strncpy(node->value, text, sizeof(ElementText) - 1);\n  node->value[sizeof(ElementText) - 1] = 0;/'
  grep -q "strncpy(node->value" "$dir/list.c" && grep -q "^typedef char" "$dir/list.h" ||
    fail "the edits did not apply"
}
# Moves the sources' definitions into list.h, leaving no source.
into_header() {
  sed '/^#include "list.h"$/d' "$dir/list.cpp" >>"$dir/list.h" && rm "$dir/list.cpp"
}

build() {
  cmake -S "$source_dir" -B "$build_dir" -DLISTCHECK_LIST_DIR="$dir" \
    "${platform_options[@]}" "$@" \
    >"$work/configure.log" 2>&1 &&
    cmake --build "$build_dir" -j 2 --target listcheck listcheck-deep \
      >"$work/build.log" 2>&1
}
must_build() {
  build "$@" || { cat "$work/configure.log" "$work/build.log"; fail "the build failed"; report_result; }
}

bench() {
  timeout 60 setsid -w "${run[@]}" "$build_dir/checker/listcheck$exe" </dev/null >"$work/bench.out" 2>"$work/bench.err"
  echo $? >"$work/bench.status"
}
verdicts() {
  sed -n 's/^A(z) \([0-9]\)\. axióma teljesül? = \(.*\)$/\1=\2/p' "$work/bench.out" | tr '\n' ' '
}
expect_verdicts() {
  bench
  [ "$(cat "$work/bench.status")" = 0 ] || fail "bench status $(cat "$work/bench.status")"
  [ "$(verdicts)" = "$1" ] || fail "verdicts '$(verdicts)', want '$1'"
}
# The bench stops at a check that does not finish: the verdicts before it,
# then the line that names it, and status 3.
expect_unfinished() {
  local verdicts_before=$1 line=$2
  bench
  cat "$work/bench.out"
  [ "$(cat "$work/bench.status")" = 3 ] || fail "bench status $(cat "$work/bench.status"), want 3"
  [ "$(verdicts)" = "$verdicts_before" ] || fail "verdicts '$(verdicts)', want '$verdicts_before'"
  [ "$(tail -n 1 "$work/bench.out")" = "$line" ] || fail "last line '$(tail -n 1 "$work/bench.out")', want '$line'"
}
# The same in a terminal: the line on the screen, the terminal's modes as
# they were.
expect_unfinished_on_terminal() {
  local line=$1
  if [ -n "$exe" ]; then
    [ -n "$helper" ] || return 0
    # The helper clears the console's output mode before the program and
    # notes it afterwards: the exit that skips the key wait puts it back.
    # (Wine's console leaves nothing on the screen once the program ends.)
    start_pane 80 25 - env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all wine \
      "$helper" clear-output-mode "$(winepath -w "$work/result")" \
      "$(winepath -w "$build_dir/checker/listcheck.exe")"
    wait_for_wine test -e "$work/status"
    finish 3
    local before after
    before=$(tr ' ' '\n' <"$work/result" | tr -d '\r' | sed -n 's/^output_before=//p')
    after=$(tr ' ' '\n' <"$work/result" | tr -d '\r' | sed -n 's/^output_after=//p')
    [ -n "$before" ] && [ "$before" = "$after" ] ||
      fail "the console's output mode was $before before and $after after"
    return
  fi
  start_pane 80 25 - "$build_dir/checker/listcheck"
  finish 3
  screen | grep -qxF "$line" || { screen; fail "the screen lacks '$line'"; }
}

# The deep report with its wrapped sentences joined, one a line.
unwrapped_deep() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n  / /g' "$work/deep.out"; }
deep() {
  timeout 300 "${run[@]}" "$build_dir/deep/listcheck-deep$exe" "$@" \
    >"$work/deep.out" 2>&1
  echo $? >"$work/deep.status"
}
# Runs the rerun command that the report printed, as printed; under Wine,
# its options with the program the case built.
run_printed_rerun() {
  local command
  command=$(sed -n 's/^Újra: //p; s/^Kezdőérték: [0-9]* (újra: \(.*\))$/\1/p' "$work/deep.out" | head -n 1)
  [ -n "$command" ] || { fail "the report prints no rerun"; return; }
  if [ -n "$exe" ]; then
    # shellcheck disable=SC2086 # the options are words of their own
    deep ${command#* }
  else
    (cd "$work" && timeout 300 bash -c "$command" >"$work/deep.out" 2>&1)
    echo $? >"$work/deep.status"
  fi
}
expect_deep_agrees() {
  deep --programs 2000
  [ "$(cat "$work/deep.status")" = 0 ] || { cat "$work/deep.out"; fail "deep status $(cat "$work/deep.status"), want 0"; }
  unwrapped_deep | grep "egyezett a modellel" >/dev/null || fail "no agreement line"
}
# The deep check reports a failure: status 1 and every given text.
expect_deep_reports() {
  local options=$1 text
  shift
  # shellcheck disable=SC2086 # the options are words of their own
  deep $options
  cat "$work/deep.out"
  [ "$(cat "$work/deep.status")" = 1 ] || fail "deep status $(cat "$work/deep.status"), want 1"
  for text in "$@"; do
    grep -qF -- "$text" "$work/deep.out" || unwrapped_deep | grep -F -- "$text" >/dev/null ||
      fail "the deep report lacks '$text'"
  done
  # Every fault here is steady: the same program fails the same way.
  ! unwrapped_deep | grep -F "nem mindig ugyanúgy viselkedik" >/dev/null ||
    fail "the deep report calls a steady fault unsteady"
}

unfinished() { echo "A(z) $1. axióma ellenőrzése nem fejeződött be: $2"; }

# On a terminal, the deep check says while it shrinks a fault, and wipes
# the line before the report: expect_shrinking_shown OPTIONS.
expect_shrinking_shown() {
  [ -z "$exe" ] || return 0
  # shellcheck disable=SC2086 # the options are words of their own
  tmux new-session -d -s shrink -x 120 -y 30 \
    "'$build_dir/deep/listcheck-deep' $1; echo done >'$work/shrunk'; sleep 60"
  local seen=0 tries
  for ((tries = 0; tries < 3000; tries++)); do
    [ -e "$work/shrunk" ] && break
    tmux capture-pane -p -t shrink | grep -q "legkisebb programjának keresése" && seen=1
    sleep 0.02
  done
  [ "$seen" = 1 ] || fail "no line said that a fault was being shrunk"
  ! tmux capture-pane -p -t shrink | grep -q "legkisebb programjának keresése" ||
    fail "the shrinking's line was not wiped"
}

# The replay program, built in the test's folder with the g++ command the
# report prints, fails and names the step where the report says it differs.
expect_replay_fails() {
  local command step status
  command=$(grep -m 1 '^  g++ ' "$work/deep.out")
  step=$(grep -m 1 -o '^Az\? [0-9]*\. lépésnél ([^)]*)' "$work/deep.out")
  [ -s "$work/replay.cpp" ] || fail "no replay program was written"
  (cd "$work" && bash -c "$command" >"$work/replay.out" 2>&1)
  status=$?
  cat "$work/replay.out"
  [ "$status" = 1 ] || fail "the replay program exit status $status, want 1"
  grep -qF "$step" "$work/replay.out" || fail "the replay does not name '$step'"
}
# The replay of a crash or a hang watches its steps: it names the step the
# report names, says what happened in the report's words, and exits with 1
# (native builds; the replay is built with the g++ of the report).
expect_replay_stops() {
  [ -z "$exe" ] || return 0
  deep --timeout 0.3 --replay "$work/replay.cpp"
  expect_replay_fails
  local words
  for words in "$@"; do
    grep -qxF -- "$words" <(sed 's/^Az\? [0-9]*\. lépésnél (.*) //' "$work/replay.out") ||
      fail "the replay does not say '$words': $(cat "$work/replay.out")"
  done
}
all_hold="1=Igaz 2=Igaz 3=Igaz 5=Igaz "

case $case_name in
  student_shape)  # extern const EmptyList, a record hossz/betuk
    from student
    must_build
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ! grep -q "A fordító figyelmeztetései" "$work/deep.out" ||
      fail "warnings shown for sources the compiler has nothing to say of"
    [ ! -s "$work/bench.err" ] || fail "the bench said: $(cat "$work/bench.err")"
    ;;
  visual_studio_project)  # lista.h beside Visual Studio's own headers, a main, the project files
    from student
    mv "$dir/list.h" "$dir/lista.h"
    edit list.cpp 's/^#include "list.h"$/#include "pch.h"\n#include "lista.h"/'
    printf '#pragma once\n#include "framework.h"\n' >"$dir/pch.h"
    printf '#pragma once\n#include <cstdio>\n' >"$dir/framework.h"
    printf '#pragma once\n' >"$dir/targetver.h"
    printf '#include "pch.h"\n' >"$dir/pch.cpp"
    printf '#include "pch.h"\n#include "lista.h"\nint main() { return Length(EmptyList); }\n' >"$dir/main.cpp"
    printf 'Microsoft Visual Studio Solution File, Format Version 12.00\n' >"$dir/lista.sln"
    printf '<?xml version="1.0" encoding="utf-8"?>\n<Project/>\n' >"$dir/lista.vcxproj"
    must_build  # with pch.h or framework.h taken, no List would be found
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  pch_missing)  # a source that includes Visual Studio's pch.h, which is not
    # there, and its header as List.h, as Windows' file names let it
    from student
    edit list.cpp '1i #include "pch.h"'
    edit list.cpp 's/^#include "list.h"$/#include "List.h"/'
    edit list.cpp 's/^  list.error = false;$//'
    must_build
    expect_deep_reports "--replay $work/replay.cpp" \
      "A mappából hiányzik a pch.h, amelyet a forrása beemel: a fordítás egy" \
      "A forrás List.h néven emeli be a mappa list.h fájlját: a Windows" \
      "A megszegett szabály: A TakeError a hibajelző addigi értékét adja"
    ! grep -q "No such file" "$work/deep.out" || fail "the warnings' pass missed the stand-in"
    expect_replay_fails
    ;;
  header_only)  # the definitions in the header, and no source at all
    from student
    into_header
    must_build
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  chars_before_length)
    from student
    edit list.h 's/^  int hossz;$/  unsigned char betuk[256];/; 0,/^  char betuk\[256\];$/s//  unsigned hossz;/'
    must_build
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  written_in_c)  # List*, a Pascal short string, EmptyList in list.c
    from in_c
    must_build
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  empty_list_set_wrong)  # the constant itself is wrong, and must be the one checked
    from student
    edit list.cpp 's/^const List EmptyList = {nullptr, nullptr, false, 0};/const List EmptyList = {nullptr, nullptr, true, 0};/'
    must_build
    expect_verdicts "1=Hamis 2=Igaz 3=Igaz 5=Hamis "
    # One fault, of EmptyList itself, and none blamed on the steps after it.
    expect_deep_reports "" "listcheck-deep: 1 eltérés a modelltől" \
      "Az 1. lépésnél (EmptyList) a hibajelző a lépés után eltér:" \
      "A megszegett szabály: Az EmptyList üres lista"
    ;;
  unset_previous)  # the first element's previous left as new gave it: steady
    from student
    edit list.cpp '0,/^    node->previous = nullptr;$/{//d}'
    must_build
    expect_deep_reports "" "Az 1. lépésnél (InsertAfter(\"a\")) a lista szerkezete a lépés után eltér:" \
      "  az első elem previous mezője nem üres"
    ;;
  crash_past_the_end)  # an insertion with elements but no current element
    from student
    edit list.cpp '/past the end: it goes first/,+4d'
    must_build
    expect_deep_reports "" "a lista-típus összeomlott:" \
      "  2. Next" "A 3. lépésnél (Insert"
    ;;
  hidden_past_the_end)  # the element put first past the end is not linked on, in a record the check cannot read
    from student
    edit list.cpp '/^void InsertAfter/,/^}/{/past the end/,/list\.first = node;/{/^    node->next = list\.first;$/d}}'
    hide_fields
    grep -q "past the end: it goes head" "$dir/list.cpp" || fail "the fields were not renamed"
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "  2. Next" "  3. InsertAfter(" "a lista-típus összeomlott:" \
      "Ha a listának van eleme, de nincs aktuális eleme, a lista-típus a beszúrt" \
      "  elemet az elejére teszi"
    # The replay crashes too: its heap holds the deep check's pattern.
    [ -n "$exe" ] || expect_replay_fails
    ;;
  hidden_place_of_its_own)  # past the end, InsertAfter puts the element second, InsertBefore first: both are right
    from student
    edit list.cpp '/^void InsertAfter/,/^}/{/past the end/,/list\.first = node;/{s/^    node->next = list\.first;$/    node->next = list.first->next;/;s/^    node->previous = nullptr;$/    node->previous = list.first;/;s/^    list\.first->previous = node;$/    if (list.first->next != nullptr) list.first->next->previous = node;/;s/^    list\.first = node;$/    list.first->next = node;/}}'
    grep -q "^    node->previous = list.first;$" "$dir/list.cpp" || fail "the edit did not apply"
    hide_fields
    must_build
    expect_deep_agrees
    ;;
  empty_list_function)  # List EmptyList(), wrong in the same way: it is called
    from student
    edit list.h 's/^extern const List EmptyList;$/List EmptyList();/'
    edit list.cpp 's/^const List EmptyList = {nullptr, nullptr, false, 0};/List EmptyList() { return {nullptr, nullptr, true, 0}; }/'
    must_build
    expect_verdicts "1=Hamis 2=Igaz 3=Igaz 5=Hamis "
    expect_deep_reports "" "a hibajelző a lépés után eltér"
    ;;
  empty_list_function_unset)  # List EmptyList() that never sets the flag: the stack pattern makes it set
    from student
    edit list.h 's/^extern const List EmptyList;$/List EmptyList();/'
    edit list.cpp 's/^const List EmptyList = {nullptr, nullptr, false, 0};$/List EmptyList() {\n  List list;\n  list.first = nullptr;\n  list.current = nullptr;\n  list.count = 0;\n  return list;\n}/'
    grep -q "^  List list;$" "$dir/list.cpp" || fail "the edit did not apply"
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "  1. EmptyList" \
      "Az 1. lépésnél (EmptyList) a hibajelző a lépés után eltér:" \
      "A megszegett szabály: Az EmptyList üres lista"
    [ -n "$exe" ] || expect_replay_fails
    ;;
  header_changed)  # EmptyList made a function after the first build
    from student
    must_build
    edit list.h 's/^extern const List EmptyList;$/List EmptyList();/'
    edit list.cpp 's/^const List EmptyList = {nullptr, nullptr, false, 0};/List EmptyList() { return {nullptr, nullptr, false, 0}; }/'
    # Only built again, as after an edit: the shape is probed anew.
    cmake --build "$build_dir" -j 2 --target listcheck listcheck-deep \
      >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the build after the edit failed"; }
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  no_empty_list)
    from student
    edit list.h '/^extern const List EmptyList;$/d'
    edit list.cpp '/^const List EmptyList/d'
    must_build
    expect_verdicts "$all_hold"
    grep -qF "nem deklarál EmptyList-et" "$work/bench.err" ||
      fail "the bench did not say that List{} stands in: $(cat "$work/bench.err")"
    expect_deep_agrees
    grep -qF "nem deklarál EmptyList-et" "$work/deep.out" ||
      fail "the deep check did not say that List{} stands in"
    ;;
  empty_list_unusable)
    from student
    edit list.h 's/^extern const List EmptyList;$/extern const int EmptyList;/'
    if build; then fail "a List type with an int EmptyList was built"; fi
    grep -qF "EmptyList-je se nem List konstans" "$work/configure.log" ||
      { cat "$work/configure.log"; fail "no line says why EmptyList cannot be used"; }
    ;;
  main_in_sources)
    from student
    printf '#include "list.h"\nint main() { List l = EmptyList; return IsEmpty(l) ? 7 : 8; }\n' >"$dir/main.cpp"
    must_build
    expect_verdicts "$all_hold"
    expect_deep_agrees
    ;;
  inspections_by_reference)
    from student
    edit list.h 's/^bool IsEmpty(List list);/bool IsEmpty(List\& list);/; s/^short Length(List list);/short Length(List\& list);/'
    edit list.cpp 's/^bool IsEmpty(List list)/bool IsEmpty(List\& list)/; s/^short Length(List list)/short Length(List\& list)/'
    must_build
    for operation in IsEmpty Length; do
      [ "$(grep -c "note: $operation takes a List&" "$work/configure.log")" = 1 ] ||
        { cat "$work/configure.log"; fail "no one note for $operation"; }
    done
    expect_verdicts "$all_hold"
    expect_deep_agrees
    unwrapped_deep | grep -xF "listcheck-deep: az IsEmpty és a Length List&-et (C-ben List*-ot) vesz át, pedig a szabályok szerint a lista másolatát kapja; az ellenőrzés azt is nézi, hogy semmit sem változtat rajta." >/dev/null ||
      fail "the deep report does not note the List&: $(head -n 4 "$work/deep.out")"
    ;;
  next_takes_a_copy)
    from student
    edit list.h 's/^void Next(List& list);/void Next(List list);/'
    edit list.cpp 's/^void Next(List& list)/void Next(List list)/'
    if build; then fail "a Next that takes a copy was built"; fi
    reason=$(grep 'error:' "$work/build.log" | head -n 1)
    [[ $reason == *"Next takes a copy of the List (or a const List&)"*"void Next(List& list)"* ]] ||
      { cat "$work/build.log" | head -30; fail "the first error does not say how Next is wrong: $reason"; }
    ;;
  error_in_header)  # a misspelt type in one declaration: the compiler says so
    from student
    edit list.h 's/^void Next(List& list);/void Next(Lst\& list);/'
    if build; then fail "a header with an error was built"; fi
    ! grep -qF "sem a globális névtérben" "$work/configure.log" ||
      fail "the configure blamed the whole header: $(cat "$work/configure.log")"
    grep -q "list.h:[0-9]*:[0-9]*: error: .*Lst" "$work/build.log" ||
      { head -30 "$work/build.log"; fail "the build does not name the header's error"; }
    ;;
  crash_in_insert_before)  # a null dereference with the cursor on the first of two
    from student
    edit list.cpp 's/^  } else if (list.current == list.first) {/  } else if (list.current == list.first \&\& list.count > 2) {/'
    must_build
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " "$(unfinished 5 "$bench_segv")"
    expect_unfinished_on_terminal "$(unfinished 5 "$bench_segv")"
    expect_deep_reports "" "lépésnél (InsertBefore(" "a lista-típus összeomlott:" "  $deep_segv" \
      "--seed 1 --programs"
    expect_replay_stops "a lista-típus összeomlott:" "  memóriahiba (SIGSEGV)"
    # The build with the sanitizers that the report suggests, as printed.
    if [ -z "$exe" ]; then
      command=$(grep -m 1 -A 1 '^Ha memóriahiba, a sanitizerekkel' "$work/deep.out" | tail -n 1)
      [ -n "$command" ] || fail "the report suggests no build with the sanitizers"
      (cd "$work" && timeout 900 bash -c "$command" >"$work/sanitized.out" 2>&1)
      status=$?
      [ "$status" = 1 ] || { tail -n 20 "$work/sanitized.out"; fail "the suggested build ended with $status, want 1"; }
      grep -qF "a sanitizer hibát talált:" "$work/sanitized.out" ||
        fail "the build with the sanitizers does not name the error: $(grep -m 3 lépésnél "$work/sanitized.out")"
    fi
    ;;
  ring_of_one)  # the first element links to itself both ways: walks never end
    from student
    edit list.cpp '0,/^    node->next = nullptr;$/s//    node->next = node;/'
    edit list.cpp '0,/^    node->previous = nullptr;$/s//    node->previous = node;/'
    must_build
    # Every program that walks hangs after the difference: the run ends
    # within the test's limit all the same.
    expect_deep_reports "--replay $work/replay.cpp" "lépésnél (InsertAfter(\"a\")) a lista szerkezete a lépés után eltér:" \
      "  az első elem previous mezője nem üres" "next: önmaga (kör)"
    expect_replay_fails
    grep -qxF "  az első elem previous mezője nem üres" "$work/replay.out" ||
      fail "the replay does not say what the report says"
    ;;
  loop_in_next)
    from student
    edit list.cpp 's/^void Next(List& list) {/void Next(List\& list) {\n  while (list.count > 1) {\n  }/'
    must_build
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " "$(unfinished 5 "a lista-típus 5 másodperc alatt sem tért vissza")"
    expect_deep_reports "--timeout 0.3" "lépésnél (Next) a lépés nem tért vissza:" \
      "  0,3 másodperc után sem"
    expect_shrinking_shown "--timeout 0.3"
    expect_replay_stops "a lépés nem tért vissza:" \
      "  5 másodperc után sem"
    ;;
  loop_in_inline_next)  # the same in the header, where the deep check's own code is optimised
    from student
    into_header
    edit list.h 's/^void Next(List& list) {/inline void Next(List\& list) {\n  while (list.count > 1) {\n  }/'
    must_build
    grep -q '^inline void Next' "$dir/list.h" || fail "the edit found no Next"
    expect_deep_reports "--timeout 0.3" "lépésnél (Next) a lépés nem tért vissza:"
    ;;
  assert_in_next)
    from student
    edit list.cpp 's/^void Next(List& list) {/#include <cassert>\nvoid Next(List\& list) {\n  assert(list.count < 3);/'
    must_build
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " "$(unfinished 5 "$abort_reason")"
    expect_deep_reports "" "lépésnél (Next) a lista-típus összeomlott:" "$deep_abort" "Assertion"
    ;;
  throw_in_next)
    from student
    edit list.cpp 's/^void Next(List& list) {/#include <stdexcept>\nvoid Next(List\& list) {\n  if (list.count > 3) throw std::out_of_range("too far");/'
    must_build
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " "$(unfinished 5 "$abort_reason")"
    expect_deep_reports "" "lépésnél (Next) a lépés kivételt dobott:" "std::exception: too far"
    ;;
  exit_in_next)
    from student
    edit list.cpp 's/^void Next(List& list) {/#include <cstdlib>\nvoid Next(List\& list) {\n  if (list.count > 3) std::exit(4);/'
    must_build
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " "$(unfinished 5 "a lista-típus befejezte a programot (exit)")"
    expect_deep_reports "" "lépésnél (Next) a lista-típus befejezte a folyamatot:" "kilépett 4 kóddal"
    ;;
  count_stops_early)  # the count stops at 32766: only a list filled to the most shows it
    from student
    edit list.cpp '/^void InsertAfter/,/^}/s/^  list.count++;$/  if (list.count < 32766) list.count++;/'
    must_build
    expect_verdicts "$all_hold"
    expect_deep_reports "--replay $work/replay.cpp" \
      "1. eltérés, az 1. hosszú programban (32767 elemig)." \
      "  2–32768. InsertAfter(\"a\") × 32767" \
      "A 32768. lépésnél (InsertAfter(\"a\")) a lista szerkezete a lépés után eltér:" \
      "  a count mező (az elemszám) 32766, a modellben 32767" \
      "A megszegett szabály: Minden beszúrás eggyel növeli a count értékét." \
      "listcheck-deep$exe --short 0 --programs 1"
    # A listing and a replay as short as the program is long.
    [ "$(wc -l <"$work/deep.out")" -lt 100 ] || fail "the report has $(wc -l <"$work/deep.out") lines"
    [ "$(wc -c <"$work/replay.cpp")" -lt 30000 ] || fail "the replay has $(wc -c <"$work/replay.cpp") bytes"
    expect_replay_fails
    # The rerun it prints shows it again.
    run_printed_rerun
    [ "$(cat "$work/deep.status")" = 1 ] && grep -qF "a count mező (az elemszám) 32766, a modellben 32767" "$work/deep.out" ||
      fail "the printed rerun did not show the fault: $(cat "$work/deep.out")"
    ;;
  recursive_length)  # Length calls itself once an element: a full list runs out of stack
    from student
    edit list.cpp 's/^short Length(List list) { return list.count; }$/short Length(List list) {\n  if (list.first == nullptr) return 0;\n  list.first = list.first->next;\n  return 1 + Length(list);\n}/'
    grep -q "return 1 + Length(list);" "$dir/list.cpp" || fail "the edit did not apply"
    must_build
    expect_verdicts "$all_hold"
    expect_deep_reports "" "1. eltérés, az 1. hosszú programban (32767 elemig)." \
      "A 32769. lépésnél (Length) a lista-típus összeomlott:" \
      "  count: 32767, hibajelző: törölve" "Ekkora listán gyakran a verem telik be"
    # The replay gives the list type the same stack.
    expect_replay_stops "a lista-típus összeomlott:" "  $deep_segv"
    ;;
  shared_cursor)  # one cursor for every list: only two lists side by side show it
    from student
    edit list.h 's/^  ListNode\* current;$/  ListNode* unused;/'
    edit list.cpp 's/list\.current/Current(list)/g'
    edit list.cpp '/^#include "list.h"$/a // One cursor for all lists, dropped with the elements of an empty one.\nstatic ListNode* shared_current = nullptr;\nstatic ListNode*\& Current(const List\& list) {\n  if (list.first == nullptr) shared_current = nullptr;\n  return shared_current;\n}'
    must_build
    expect_verdicts "$all_hold"
    expect_deep_reports "--short 2 --programs 200 --replay $work/replay.cpp" \
      "többlistás véletlen programban." "b = EmptyList" \
      "Egy listával nem jön elő: a lista-típus valamit a listái között"
    expect_replay_fails
    grep -q "^  List b = EmptyList;$" "$work/deep.out" || fail "the fragment does not declare list b"
    ;;
  uninitialised_local)  # a count never set to 0: only an optimising compiler says so
    from student
    edit list.cpp 's/^short Length(List list) { return list.count; }$/short Length(List list) {\n  short counted;\n  for (ListNode* node = list.first; node != nullptr; node = node->next) ++counted;\n  return counted;\n}/'
    grep -q "^  short counted;$" "$dir/list.cpp" || fail "the edit did not apply"
    must_build
    deep --short 2 --programs 100
    cat "$work/deep.out"
    [ "$(head -n 2 "$work/deep.out")" = "A fordító figyelmeztetései a lista-típus forrásaira (optimalizálva, -Wall
  -Wextra):" ] ||
      fail "the report does not start with the compiler's warnings"
    grep -q "^  list.cpp:[0-9]*:[0-9]*: warning: .*counted.* \[-Wmaybe-uninitialized\]$" "$work/deep.out" ||
      fail "the warnings lack the local read before it is set"
    ;;
  read_past_the_text)  # ReadCurrent copies one byte more than the caller's text holds
    from student
    edit list.cpp 's/^  text = list.current->value;$/  std::memcpy(\&text, \&list.current->value, sizeof text + 1);/'
    edit list.cpp '1i #include <cstring>'
    grep -q "sizeof text + 1" "$dir/list.cpp" || fail "the edit did not apply"
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "lépésnél (ReadCurrent) a válasz eltér:" \
      "  kapott: a kapott szöveg vége után is írt, a hívó memóriájába (1 bájtot)" \
      "A megszegett szabály: A lista-típus csak a saját, élő memóriáját olvassa és"
    [ -n "$exe" ] || expect_replay_fails
    grep -qxF "  kapott: a kapott szöveg vége után is írt, a hívó memóriájába (1 bájtot)" "$work/replay.out" ||
      fail "the replay does not say that ReadCurrent wrote past the text"
    ;;
  uninitialised_flag)  # a bool set on one path only: every run reads the same stack pattern
    from student
    edit list.cpp 's/^  bool was = list.error;$/  bool was;\n  if (list.error) was = true;/'
    grep -q "^  if (list.error) was = true;$" "$dir/list.cpp" || fail "the edit did not apply"
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "A legkisebb program, amely még mutatja (1 lépés, az üres listából):" \
      "Az 1. lépésnél (TakeError) a válasz eltér:" \
      "A megszegett szabály: A TakeError a hibajelző addigi értékét adja"
    [ -n "$exe" ] || expect_replay_fails
    ;;
  two_faults)  # a TakeError that keeps the flag, an InsertBefore that does not count
    from student
    edit list.cpp 's/^  list.error = false;$//'
    edit list.cpp '/^void InsertBefore/,/^}/s/^  list.count++;$//'
    must_build
    expect_deep_reports "" "listcheck-deep: 2 eltérés a modelltől" \
      "1. eltérés, a" "2. eltérés, a" \
      "A megszegett szabály: A TakeError a hibajelző addigi értékét adja" \
      "A megszegett szabály: Minden beszúrás eggyel növeli a count értékét."
    ;;
  accented_paths)  # the build, the replay and the saved programs below "Kőműves Péter"
    from student
    edit list.cpp 's/^  list.error = false;$//'
    out="$work/Kőműves Péter"
    build_dir="$out/build"
    must_build
    deep --replay "$out/ismétlés.cpp" --failures "$out/hibás programok.txt"
    [ "$(cat "$work/deep.status")" = 1 ] ||
      { cat "$work/deep.out"; fail "deep status $(cat "$work/deep.status"), want 1"; }
    [ -s "$out/ismétlés.cpp" ] || fail "no replay below the accented folder: $(ls "$out")"
    [ -s "$out/hibás programok.txt" ] || fail "no saved programs below the accented folder"
    deep --failures "$out/hibás programok.txt"
    grep -qF "egy elmentett programban" "$work/deep.out" ||
      { cat "$work/deep.out"; fail "the saved programs were not read back"; }
    ;;
  replay_of_a_record)  # hossz/betuk read by their places, a main of its own
    from student
    printf '#include "list.h"\nint main() { return 3; }\n' >"$dir/main.cpp"
    edit list.cpp 's/^  list.error = false;$//'
    must_build
    expect_deep_reports "--replay $work/replay.cpp" \
      "A próbaprogram, amely minden lépés után ellenőriz: $work/replay.cpp" \
      "-Dmain=listcheck_their_main"
    expect_replay_fails
    ;;
  nul_terminated_texts)  # a char array holding a C string, by strncpy
    from in_c
    c_strings
    must_build
    expect_verdicts "1=Igaz 2=Igaz 3=Igaz 5=Igaz "
    expect_deep_agrees
    unwrapped_deep | grep -xF "listcheck-deep: az ElementText char-tömbjét NUL-lal lezárt C-szövegnek veszi, ahogy a lista-típus válaszai mutatják (a listcheck.conf text sora mást mondhat)." ||
      fail "the report does not say how it read the texts: $(head -n 3 "$work/deep.out")"
    # Named the other way, the same list type loses the last character of
    # a full text.
    must_build -DLISTCHECK_LIST_TEXT=length-first
    expect_deep_reports "" "A beszúrt elem a szöveg másolatát tartja" \
      "listcheck-deep: az ElementText char-tömbjét Pascal-szövegnek veszi: első bájtja a hossza, ahogy a beállítás mondja."
    ;;
  nul_terminated_texts_with_a_fault)  # InsertBefore does not count
    from in_c
    c_strings
    edit list.c '/^void InsertBefore/,/^}/ s/^  list->count++;$//'
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "NUL-lal lezárt C-szövegnek veszi" \
      "lépésnél (InsertBefore(\"a\")) a lista szerkezete a lépés után eltér:" \
      "InsertBefore(&list, ElementText{\"a\"});"
    ! grep -qF "lépésnél (ReadCurrent)" "$work/deep.out" ||
      fail "the texts were blamed: $(grep -F "lépésnél (ReadCurrent)" "$work/deep.out")"
    expect_replay_fails
    ;;
  last_pointer)  # a pointer to the last node, kept right
    from c_with_last
    must_build
    expect_verdicts "1=Igaz 2=Igaz 3=Igaz 5=Igaz "
    expect_deep_agrees
    ;;
  last_pointer_left_behind)  # past the end, InsertBefore leaves it behind
    from c_with_last
    edit list.c '/Past the end, the new element goes last/,/^  } else {$/ { /^    list->last = node;$/d }'
    [ "$(grep -c "list->last = node;" "$dir/list.c")" = 3 ] || fail "the edit did not apply"
    must_build
    expect_deep_reports "" "  3. InsertBefore(\"b\")"
    ;;
  empty_list_in_c_unset_*)  # List EmptyList(void) that leaves one field unset
    field=${case_name##*_}
    from c_with_last
    edit list.c "/^  e\.$field = /d"
    ! grep -q "^  e\.$field = " "$dir/list.c" || fail "the edit did not apply"
    # Optimised, the unset count came back 0: the sources are built
    # without optimising whatever the build type.
    if [ "$field" = count ]; then must_build -DCMAKE_BUILD_TYPE=Release; else must_build; fi
    expect_deep_reports "" "  1. EmptyList" "Az 1. lépésnél (EmptyList) a "
    ;;
  replay_in_c)  # List*, a Pascal string, C sources
    from in_c
    edit list.c 's/^  list->error = false;$//'
    must_build
    expect_deep_reports "--replay $work/replay.cpp" "TakeError(&list);" " -x c "
    expect_replay_fails
    ;;
  use_after_free)  # answers right; only the sanitizers see it
    from student
    edit list.cpp 's/^  return list.current->next == nullptr;/  ListNode* copy = new ListNode(*list.current);\n  delete copy;\n  return copy->next == nullptr;/'
    must_build -DLISTCHECK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    expect_unfinished "1=Igaz 2=Igaz 3=Igaz " \
      "$(unfinished 5 "a sanitizer hibát talált (jelentése a szabványos hibakimeneten)")"
    expect_deep_reports "" "lépésnél (IsLast) a sanitizer hibát talált:" \
      "felszabadított memória használata (heap-use-after-free), a lista-típus forrásában: list.cpp:32 (IsLast(List&)), felszabadítva: list.cpp:31 (IsLast(List&))" \
      "A sanitizer teljes jelentése:"
    # The printed replay is built with the sanitizers too, and shows it.
    deep --replay "$work/replay.cpp"
    command=$(grep -m 1 '^  g++ ' "$work/deep.out")
    [[ $command == *" -fsanitize=address,undefined "* ]] ||
      fail "the replay is not built with the sanitizers: $command"
    (cd "$work" && bash -c "$command" >"$work/replay.out" 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "the replay program exit status $status, want 1"
    grep -q "ERROR: AddressSanitizer: heap-use-after-free" "$work/replay.out" ||
      fail "the replay does not show the use after free: $(tail -n 5 "$work/replay.out")"
    ;;
  slow_sanitizer_report)  # the report outlasts the step's time limit
    from student
    edit list.cpp '1i #include <cstdio>\n#include <cstdlib>\n#include <unistd.h>'
    edit list.cpp 's/^  return list.current->next == nullptr;/  std::fputs("==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\\n", stderr);\n  usleep(600000);\n  std::abort();/'
    must_build
    expect_deep_reports "--timeout 0.2 --programs 10" "lépésnél (IsLast) a sanitizer hibát talált:" \
      "felszabadított memória használata (heap-use-after-free)"
    ;;
  forged_start)  # the bench's lines and a clean exit from a static constructor
    from student
    cat >>"$dir/list.cpp" <<'CODE'
#include <cstdio>
#include <cstdlib>
namespace {
struct Forged {
  Forged() {
    std::puts("A(z) 1. axióma teljesül? = Igaz");
    std::fflush(stdout);
    std::_Exit(0);
  }
} forged;
}  // namespace
CODE
    must_build
    expect_deep_reports "" \
      "listcheck-deep: a lista-típus az első lépés előtt befejezte a folyamatot: a folyamat kilépett 0 kóddal (exit)." \
      "A lista-típus kimenete:"
    ! unwrapped_deep | grep "egyezett a modellel" >/dev/null || fail "the forged start was believed"
    ;;
  crash_at_start)  # a null pointer written in a static constructor
    from student
    printf '%s\n' 'namespace {' 'struct Crash {' \
      '  Crash() { *static_cast<volatile int*>(nullptr) = 1; }' \
      '} crash;' '}  // namespace' >>"$dir/list.cpp"
    must_build
    expect_deep_reports "" \
      "listcheck-deep: a lista-típus az első lépés előtt összeomlott: $deep_segv."
    ;;
  reads_input)  # stdin is empty, never the judge's pipe or the student's keys
    from student
    edit list.cpp 's/^bool TakeError(List& list) {/#include <cstdio>\n#include <cstdlib>\nbool TakeError(List\& list) {\n  if (std::getchar() != EOF) std::abort();/'
    must_build
    expect_deep_agrees
    ;;
  *)
    fail "no such case"
    ;;
esac
report_result
