#!/usr/bin/env bash
# Builds listcheck and listcheck-deep against a list type of examples/, as
# a user builds them against theirs, and checks what they say.
#   examples_test.sh SOURCE_DIR CASE LISTCHECK_DEEP_OF_LIST
# CASE is an example's name (built from examples/), outside_the_tree (an
# example copied to a folder that no file of the project knows), or
# missing_operation (an example without Next: the build must fail with one
# line that names it).
set -uo pipefail

source_dir=$(realpath "$1")
case_name=$2
deep_of_list=$(realpath "$3")  # listcheck-deep built with list/
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL ($case_name): $*"
  failed=1
}
failed=0

# Configures and builds both programs against the list type in `dir`.
build() {
  local dir=$1
  cmake -S "$source_dir" -B "$work/build" -DLISTCHECK_LIST_DIR="$dir" \
    -DLISTCHECK_WERROR=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; return 1; }
  cmake --build "$work/build" -j 2 --target listcheck listcheck-deep \
    >"$work/build.log" 2>&1
}

# The bench's four verdicts, as its plain report shows them.
verdicts() {
  timeout 10 setsid -w "$work/build/checker/listcheck" </dev/null |
    sed -n 's/^A(z) \([0-9]\)\. axióma teljesül? = \(.*\)$/\1=\2/p' | tr '\n' ' '
}

# The deep check must find the mistake and shrink it to at most `most`
# steps.
deep_finds() {
  local most=$1 example=$2 status steps
  (cd "$work" && "$work/build/deep/listcheck-deep" --replay replay.cpp \
    --failures failures.txt >"$work/deep.txt")
  status=$?
  cat "$work/deep.txt"
  [ "$status" = 1 ] || fail "listcheck-deep exit status $status, want 1"
  steps=$(sed -n 's/^A legkisebb program, amely még mutatja (\([0-9]*\) lépés.*/\1/p' "$work/deep.txt")
  [ -n "$steps" ] && [ "$steps" -le "$most" ] ||
    fail "the shrunk program has '$steps' steps, want at most $most"
  grep -q '^C++ részlet' "$work/deep.txt" || fail "no C++ fragment"
  # Found on the PATH, as an installed one is: its commands name it so.
  PATH=$work/build/deep:$PATH listcheck-deep >"$work/again.txt"
  # The report as a whole, the folders of this machine left out, and the
  # fence's layers, which are this machine's too.
  grep -q "^korlátok: memória 2048 MiB" "$work/again.txt" ||
    fail "the report does not end with the fence's layers"
  local golden=$source_dir/tests/golden/$example.txt
  if [ -f "$golden" ]; then
    sed "s|$source_dir|SOURCE|g; /^korlátok: /,\$d" "$work/again.txt" >"$work/report.txt"
    cmp -s "$work/report.txt" "$golden" ||
      fail "the report differs from $golden: $(diff "$golden" "$work/report.txt")"
  fi
  rerun_shows_it
  replay_fails
  replay_agrees_with_list
}

# The rerun command the report prints, run as printed, shows the same
# fault.
rerun_shows_it() {
  local command
  command=$(sed -n 's/^Újra: //p; s/^Kezdőérték: [0-9]* (újra: \(.*\))$/\1/p' "$work/again.txt" | head -n 1)
  [ -n "$command" ] || { fail "the report prints no rerun"; return; }
  (cd "$work" && PATH=$work/build/deep:$PATH bash -c "$command" >"$work/rerun.txt")
  status=$?
  [ "$status" = 1 ] || fail "the printed rerun '$command': status $status, want 1"
  cmp -s <(grep -m 1 '^Az\? [0-9]*\. lépésnél' "$work/again.txt") \
    <(grep -m 1 '^Az\? [0-9]*\. lépésnél' "$work/rerun.txt") ||
    fail "the printed rerun '$command' shows another fault: $(cat "$work/rerun.txt")"
}

# The replay program, built with the command the report gives, fails at
# the step the report names.
replay_fails() {
  local command step
  command=$(grep -m 1 '^  g++ ' "$work/deep.txt")
  step=$(grep -m 1 -o '^Az\? [0-9]*\. lépésnél ([^)]*)' "$work/deep.txt")
  (cd "$work" && bash -c "$command" >"$work/replay.txt" 2>&1)
  status=$?
  cat "$work/replay.txt"
  [ "$status" = 1 ] || fail "the replay program exit status $status, want 1"
  grep -qF "$step" "$work/replay.txt" || fail "the replay does not name '$step'"
}

# The saved programs run first; list/ agrees on them, and the replay
# program built with list/ exits 0.
replay_agrees_with_list() {
  local out status
  out=$(cd "$work" && "$deep_of_list" --programs 10 --failures failures.txt \
    --replay list_replay.cpp)
  status=$?
  [ "$status" = 0 ] || fail "list/ on the saved programs: status $status: $out"
  [[ $out == *"az elmentett 1 program közül 1 egyezett a modellel"* ]] ||
    fail "no line on the saved programs: $out"
  (cd "$work" && g++ -std=c++20 -I"$source_dir" list_replay.cpp \
    "$source_dir/list/list.cc" "$source_dir/list/node_store.cc" \
    -o list_replay && ./list_replay >"$work/list_replay.txt" 2>&1)
  status=$?
  [ "$status" = 0 ] || fail "the replay built with list/: status $status: $(cat "$work/list_replay.txt")"
}

expect_example() {
  local dir=$1 want=$2 most=$3
  build "$dir" || { cat "$work/build.log"; fail "the build failed"; return; }
  local got
  got=$(verdicts)
  [ "$got" = "$want" ] || fail "verdicts '$got', want '$want'"
  deep_finds "$most" "$(basename "$dir")"
}

examples=$source_dir/examples
case $case_name in
  take_error_keeps_flag)
    expect_example "$examples/$case_name" "1=Igaz 2=Igaz 3=Igaz 5=Igaz " 3
    ;;
  next_flags_on_arrival)
    expect_example "$examples/$case_name" "1=Igaz 2=Igaz 3=Igaz 5=Hamis " 3
    ;;
  insert_before_does_not_count)
    expect_example "$examples/$case_name" "1=Igaz 2=Hamis 3=Igaz 5=Igaz " 2
    ;;
  outside_the_tree)
    mkdir -p "$work/their list"
    cp "$examples/next_flags_on_arrival/"* "$work/their list/"
    expect_example "$work/their list" "1=Igaz 2=Igaz 3=Igaz 5=Hamis " 3
    ;;
  missing_operation)
    mkdir -p "$work/incomplete"
    cp "$examples/take_error_keeps_flag/"* "$work/incomplete/"
    sed -i '/^void Next(List& list);$/d' "$work/incomplete/list.h"
    if build "$work/incomplete"; then
      fail "a list type without Next was built"
    else
      errors=$(grep -c 'error:' "$work/build.log")
      reason=$(grep 'error:' "$work/build.log" | head -n 1)
      echo "$reason"
      [[ $reason == *"missing void Next(List&), by reference"* ]] ||
        fail "the first error does not name Next: $reason"
      [ "$errors" -le 2 ] || {
        cat "$work/build.log"
        fail "$errors errors, want the one reason for each program"
      }
    fi
    ;;
  *)
    fail "no such case"
    ;;
esac

[ "$failed" = 0 ] && echo "ok ($case_name)"
exit "$failed"
