#!/usr/bin/env bash
# The Gradescope autograder of examples/ci/gradescope, run as Gradescope
# runs it, in a root of its own laid out as Gradescope lays out
# /autograder: source/ (the autograder's zip), run_autograder copied beside
# it, submission/ (what the student uploaded) and results/. A submission
# of files, one of an uploaded archive with a fault, and one that does not
# build each leave a results.json with the points and the reasons.
#   gradescope_test.sh SOURCE_DIR LISTCHECK_GRADE
set -uo pipefail
source_dir=$(realpath "$1")
grade=$(realpath "$2")
case_name=gradescope
work=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
trap 'rm -rf "$work"' EXIT

root=$work/autograder
mkdir -p "$root/source"
cp "$source_dir/examples/ci/gradescope/"* "$root/source/"
cp "$root/source/run_autograder" "$root/run_autograder"
student=$source_dir/tests/implementations/student

# Runs the autograder on the files given as the submission: submit FILE...
submit() {
  rm -rf "$root/submission" "$root/results"
  mkdir -p "$root/submission"
  cp "$@" "$root/submission/"
  PATH="$(dirname "$grade"):$PATH" AUTOGRADER_ROOT=$root "$root/run_autograder" \
    >"$work/log.txt" 2>&1
  status=$?
  [ "$status" = 0 ] || { cat "$work/log.txt"; fail "run_autograder exit status $status, want 0"; }
}
# Checks results.json: expect_results SCORE FAILING-TEST-OR-NONE TEXT.
expect_results() {
  python3 - "$root/results/results.json" "$@" <<'PYTHON' || { cat "$work/log.txt"; fail "results.json: see above"; }
import json, sys
path, score, failing, text = sys.argv[1:5]
results = json.load(open(path, encoding="utf-8"))
assert results["score"] == int(score), results["score"]
names = [t["name"] for t in results["tests"]]
assert names == ["fordítás", "1. axióma", "2. axióma", "3. axióma",
                 "5. axióma", "mély ellenőrzés"], names
failed = [t["name"] for t in results["tests"] if t["status"] != "passed"]
assert failed == ([] if failing == "-" else [failing]), failed
shown = results["output"] + "".join(t["output"] for t in results["tests"])
assert text in shown, shown
PYTHON
}

submit "$student/list.h" "$student/list.cpp"
expect_results 6 - ""

# The student uploaded an archive of a list type whose TakeError keeps the
# flag.
mkdir -p "$work/upload"
cp "$student/"* "$work/upload/"
sed -i 's/^  list.error = false;$//' "$work/upload/list.cpp"
(cd "$work/upload" && python3 -c 'import zipfile; z = zipfile.ZipFile("lista.zip", "w"); [z.write(f) for f in ("list.h", "list.cpp")]')
submit "$work/upload/lista.zip"
expect_results 5 "mély ellenőrzés" "A TakeError a hibajelző addigi értékét adja"

cp "$student/list.cpp" "$work/broken.cpp"
sed -i 's/^bool TakeError(List& list) {/bool TakeError(List\& list) { not C++/' "$work/broken.cpp"
mkdir -p "$work/broken" && cp "$student/list.h" "$work/broken/" && cp "$work/broken.cpp" "$work/broken/list.cpp"
submit "$work/broken/list.h" "$work/broken/list.cpp"
python3 - "$root/results/results.json" <<'PYTHON' || fail "the results of a submission that does not build"
import json, sys
results = json.load(open(sys.argv[1], encoding="utf-8"))
assert results["score"] == 0, results["score"]
assert "error" in results["output"] or any("error" in t["output"] for t in results["tests"]), results
PYTHON

report_result
