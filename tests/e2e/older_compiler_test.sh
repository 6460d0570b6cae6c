#!/usr/bin/env bash
# listcheck-grade with the oldest compiler the package admits, g++ 11 (as
# Ubuntu 22.04 has it): the parts and each folder are built with it, and
# the grades are those of the newer compiler.
#   older_compiler_test.sh SOURCE_DIR LISTCHECK_GRADE
set -uo pipefail
source_dir=$(realpath "$1")
grade=$(realpath "$2")
case_name=older_compiler
work=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
trap 'rm -rf "$work"' EXIT
table=$work/table.txt

command -v g++-11 >/dev/null || { fail "no g++-11 (scripts/test installs it)"; report_result; }
class=$work/class
mkdir -p "$class"
cp -r "$source_dir/tests/implementations/student" "$class/holds"
cp -r "$source_dir/tests/implementations/student" "$class/keeps_flag"
sed -i 's/^  list.error = false;$//' "$class/keeps_flag/list.cpp"
(cd "$class" && CXX=g++-11 CC=gcc-11 "$grade" --jobs 2 --work "$work/trees" holds keeps_flag) >"$table"
cat "$table"
expect_row holds "Igaz Igaz Igaz Igaz egyezik"
expect_row keeps_flag "Igaz Igaz Igaz Igaz eltér"
# The parts of this choice of compilers, beside those of any other.
parts=$(grep -l "^CMAKE_CXX_COMPILER:FILEPATH=.*g++-11$" "$XDG_CACHE_HOME"/listcheck/*/parts-*/CMakeCache.txt)
[ -n "$parts" ] || fail "no parts were built with g++-11"
for cache in "$work/trees/0/CMakeCache.txt"; do
  grep -q "^CMAKE_CXX_COMPILER:FILEPATH=.*g++-11$" "$cache" ||
    fail "$cache was not configured with g++-11"
done
report_result
