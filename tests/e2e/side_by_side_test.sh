#!/usr/bin/env bash
# Runs of the kit that meet: an editor that checks on save while the student
# runs the check in a terminal, four at once on one new folder, on a new
# cache and on a warm one; two gradings that share a cache; and a run killed
# while it builds, after which the next builds as if nothing had happened.
#   side_by_side_test.sh SOURCE_DIR LISTCHECK_DEEP LISTCHECK_GRADE
set -uo pipefail
source_dir=$(realpath "$1")
deep=$(realpath "$2")
grade=$(realpath "$3")
case_name=side_by_side
work=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
trap 'rm -rf "$work"' EXIT

folder=$work/kiss_anna
mkdir -p "$folder"
cp "$source_dir/examples/take_error_keeps_flag/"* "$folder/"

# Four checks of the folder at once; each must report its fault.
four_at_once() {
  local i
  for i in 1 2 3 4; do
    timeout 900 "$deep" --short 2 --programs 10 "$folder" \
      >"$work/out.$i" 2>"$work/err.$i" &
  done
  for i in 1 2 3 4; do
    wait -n
  done
  for i in 1 2 3 4; do
    grep -qF "A 2. lépésnél (TakeError)" "$work/out.$i" ||
      fail "$1: run $i did not report the fault: $(tail -n 5 "$work/out.$i" "$work/err.$i")"
  done
}

four_at_once "a new cache"
# The parts take seconds to build: the others waited, and said so.
cat "$work"/err.* | grep -qxF "listcheck: egy másik futás fordítja ugyanezt, ez megvárja." ||
  fail "no run said that it waited: $(cat "$work"/err.*)"
four_at_once "a warm cache"

# A run killed while it builds the folder anew leaves nothing that breaks
# the next.
echo "// changed" >>"$folder/list.cc"
timeout 900 "$deep" --short 2 --programs 10 "$folder" >/dev/null 2>&1 &
killed=$!
sleep 1
kill -KILL "$killed" 2>/dev/null
wait "$killed" 2>/dev/null
pkill -KILL -f "$XDG_CACHE_HOME/" 2>/dev/null
timeout 900 "$deep" --short 2 --programs 10 "$folder" >"$work/after_kill" 2>&1
grep -qF "A 2. lépésnél (TakeError)" "$work/after_kill" ||
  fail "after a killed run: $(tail -n 5 "$work/after_kill")"

# Two gradings at once that share the cache, each with its own work folder.
mkdir -p "$work/class"
cp -r "$source_dir/tests/implementations/student" "$work/class/holds"
for i in 1 2; do
  (cd "$work/class" && timeout 900 "$grade" --jobs 2 --work "$work/trees.$i" holds \
    >"$work/table.$i" 2>"$work/grade_err.$i") &
done
wait
for i in 1 2; do
  table=$work/table.$i
  expect_row holds "Igaz Igaz Igaz Igaz egyezik"
done

report_result
