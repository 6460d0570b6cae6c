#!/usr/bin/env bash
# listcheck-deep built with list/: every program agrees with the model, the
# same options give the same words, --help, the command line's edges, and
# the progress line of a long run on a terminal and nowhere else.
#   deep_test.sh LISTCHECK_DEEP
set -uo pipefail
deep=$1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
# The report's sentences as one line each: its wrapped lines joined.
unwrapped() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n  / /g' <<<"$1"; }

out=$("$deep")
status=$?
echo "$out"
[ "$status" = 0 ] || fail "exit status $status, want 0"
[[ $(unwrapped "$out") == *"mind a 20000 véletlen program"*"egyezett a modellel"* ]] ||
  fail "no agreement line"
[ "$("$deep" --seed 9 --programs 50)" = "$("$deep" --seed 9 --programs 50)" ] ||
  fail "two runs with the same seed said different things"
[[ $(unwrapped "$("$deep" --seed 9 --programs 50)") == *"mind az 50 "*"kezdőérték: 9"* ]] ||
  fail "--seed and --programs were not taken"

# A wrong command line: a line that names the wrong word, then the usage.
while read -r wrong word; do
  wrong=${wrong//_/ }
  # shellcheck disable=SC2086 # the words of each wrong line are its own
  said=$("$deep" $wrong 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || fail "'$wrong': exit status $status, want 2"
  [[ $(head -1 <<<"$said") == "listcheck-deep: "*"$word"* ]] ||
    fail "'$wrong': the first line does not name '$word': $said"
  [[ $(sed -n 2p <<<"$said") == "használat: listcheck-deep"* ]] ||
    fail "'$wrong': no usage line"
done <<'CASES'
--seed --seed
--seed_x x
--programs_0 0
--programs_-1 -1
--steps_3 --steps
one_two two
--seed_1_--programs --programs
--server_s_--sanitize --sanitize
--header_../x.h ../x.h
CASES
help=$("$deep" --help)
status=$?
[ "$status" = 0 ] || fail "--help: exit status $status, want 0"
[[ $help == "használat: listcheck-deep"*"--replay"*"--failures"* ]] ||
  fail "--help: no usage on standard output"

# Files and folders that cannot be taken, before any run: nothing but the
# one line.
for wrong in "--replay /nonexistent/replay.cpp" "--result /nonexistent/r.txt" \
  "/nonexistent/folder" "--sanitize"; do
  # shellcheck disable=SC2086 # the words of each wrong line are its own
  said=$("$deep" $wrong 2>&1)
  status=$?
  [ "$status" = 2 ] && [ "$(wc -l <<<"$said")" = 1 ] &&
    [[ $said == "listcheck-deep: "*(/nonexistent/|"nevezze meg a MAPPÁT")* ]] ||
    fail "'$wrong': status $status, want 2 and one line: $said"
done

# The edges: a 20-digit number is too big, 19 digits are a seed, one
# program is a run, an empty number none.
for wrong in "--seed 12345678901234567890" "--programs ''" "--timeout 0"; do
  eval "\"\$deep\" $wrong" >/dev/null 2>&1
  [ $? = 2 ] || fail "'$wrong' was taken"
done
[[ $(unwrapped "$("$deep" --seed 1234567890123456789 --programs 1)") == *"mind az 1 véletlen program"*"kezdőérték: 1234567890123456789"* ]] ||
  fail "a 19-digit seed and one program were not taken"
# The default run: seed 1, programs of at most 60 steps; its step total is
# that of these programs (pinned, as the seed pins them).
[[ $(unwrapped "$("$deep" --programs 100)") == *"mind a 100 véletlen program (3271 lépés, kezdőérték: 1)"* ]] ||
  fail "the default seed's 100 programs do not come to 3271 steps: $("$deep" --programs 100)"

# A long run shows how far it is on a terminal, and wipes it at the end;
# in a file, nothing but the report.
work=$(mktemp -d)
trap 'tmux -S "$work/tmux.sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
"$deep" --programs 3000 >"$work/file.txt" 2>&1
# The report's sentence, then the fence's layers, wrapped.
[ "$(grep -c -v '^  ' "$work/file.txt")" = 2 ] && ! grep -q $'\r' "$work/file.txt" &&
  [[ $(grep -v '^  ' "$work/file.txt" | sed -n 2p) == "korlátok: memória 2048 MiB"* ]] ||
  fail "a run into a file wrote more than its report: $(od -c "$work/file.txt" | head -3)"
# 300000 programs take about 2 s, and ten times that under the sanitizers.
tmux -S "$work/tmux.sock" -f /dev/null new-session -d -s deep -x 100 -y 10 \
  "'$deep' --programs 300000; echo done >'$work/done'; sleep 60"
seen=0
for ((tries = 0; tries < 6000; tries++)); do
  [ -e "$work/done" ] && break
  if tmux -S "$work/tmux.sock" capture-pane -p -t deep | grep -q ' / 300000 program'; then
    seen=1
  fi
  sleep 0.02
done
[ "$seen" = 1 ] || fail "no progress line on the terminal"
screen=$(tmux -S "$work/tmux.sock" capture-pane -p -J -t deep)
[[ $(unwrapped "$screen") == *"mind a 300000 véletlen program"* && $screen != *" / 300000 program"* ]] ||
  fail "the progress line was not wiped: $screen"

# A submission as a course system delivers it: a folder holding only the
# archive the student uploaded, of a list type whose TakeError keeps the
# flag. It is unpacked into the build's own folder, never beside it; an
# archive with an entry that leaves the folder is refused whole.
export XDG_CACHE_HOME=$work/cache
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
submission="$work/Kiss Anna_123456_assignsubmission_file_"
mkdir -p "$submission" "$work/upload"
cp "$source_dir/examples/take_error_keeps_flag/"* "$work/upload/"
(cd "$work/upload" && cmake -E tar cf "$submission/lista.zip" --format=zip .)
out=$("$deep" --short 2 --programs 10 "$submission" 2>&1)
status=$?
[ "$status" = 1 ] && [[ $out == *"A 2. lépésnél (TakeError)"* ]] ||
  fail "the uploaded archive: status $status: $out"
[ "$(ls "$submission")" = lista.zip ] || fail "something was unpacked beside the archive: $(ls "$submission")"
python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("list.h", "")
    z.writestr("../outside.cpp", "")' "$submission/lista.zip"
out=$("$deep" --short 2 --programs 10 "$submission" 2>&1)
status=$?
[ "$status" = 2 ] && [[ $out == *"lista.zip egy bejegyzése a mappán kívülre mutat: ../outside.cpp"* ]] ||
  fail "the archive with an entry outside: status $status: $out"
[ ! -e "$work/outside.cpp" ] && ! compgen -G "$work/cache/listcheck/*/outside.cpp" >/dev/null ||
  fail "an entry was written outside the folder"

# A folder as a student keeps changing it: the replay written into it, as
# the report's command writes it, is none of the list type's sources, and
# a source renamed after the first run is built under its new name.
folder=$work/changing
mkdir -p "$folder"
cp "$source_dir/examples/take_error_keeps_flag/"* "$folder/"
(cd "$folder" && "$deep" --short 2 --programs 10 --replay replay.cpp . >/dev/null 2>&1)
[ -s "$folder/replay.cpp" ] || fail "no replay was written into the folder"
mv "$folder/list.cc" "$folder/lista.cpp"
out=$(cd "$folder" && "$deep" --short 2 --programs 10 . 2>&1)
status=$?
[ "$status" = 1 ] && [[ $out == *"A 2. lépésnél (TakeError)"* ]] ||
  fail "the changed folder: status $status: $out"
build=$(sed -n 's/^  \(g++ .*\) && \.\/replay$/\1/p' <<<"$out")
[[ $build == *" replay.cpp "*"lista.cpp"* && $build != *"replay.cpp "*"replay.cpp"* ]] ||
  fail "the printed build takes the wrong files: $build"
(cd "$folder" && bash -c "$build" >"$work/replay-build.log" 2>&1) ||
  fail "the printed build failed: $(tail -n 5 "$work/replay-build.log")"

[ "$failed" = 0 ] && echo "ok (listcheck-deep)"
exit "$failed"
