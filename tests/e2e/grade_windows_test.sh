#!/usr/bin/env bash
# listcheck-grade.exe under Wine, where no Windows CMake or compiler runs:
# cmake.exe is a stand-in (stand_in_cmake.cc) that hands out the programs
# built beforehand for each folder, where a Visual Studio build puts them.
# So the Windows side is real: the commands run in jobs with a time limit,
# the Windows programs' reports are read, and the table and JUnit file are
# written. Folders: list/ (holds), take_error_keeps_flag (the deep check
# differs), broken (does not build), and stuck (its build never ends).
#   grade_windows_test.sh SOURCE_DIR BUILD_DIR [GRADE_EXE]
# BUILD_DIR is a MinGW build of list/, GRADE_EXE the listcheck-grade.exe to
# test (default: BUILD_DIR's); one with share/listcheck beside it, as the
# zip has, must build against that kit.
set -uo pipefail
source_dir=$(realpath "$1")
build=$(realpath "$2")
program=$(realpath "${3:-$build/grade/listcheck-grade.exe}")
case_name=grade_windows
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/lib.sh"
table=$work/table.lf
cleanup() {
  [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/wine WINEDEBUG=-all
make_wine_prefix || { fail "wineboot could not make the prefix"; exit 1; }

mkdir -p "$work/bin" "$work/prebuilt/list" "$work/class/broken" "$work/class/stuck"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -Wall -Wextra -Werror \
  -o "$work/bin/cmake.exe" "$here/stand_in_cmake.cc" ||
  { fail "the stand-in cmake.exe does not build"; exit 1; }
cp "$build/checker/listcheck.exe" "$build/deep/listcheck-deep.exe" \
  "$build/deep/listcheck-serve.exe" "$work/prebuilt/list/"
example=take_error_keeps_flag
cp -r "$source_dir/examples/$example" "$work/class/"
cmake -S "$source_dir" -B "$work/example" -DLISTCHECK_LIST_DIR="$work/class/$example" \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  >"$work/example.log" 2>&1 &&
  cmake --build "$work/example" -j 2 --target listcheck listcheck-deep \
    >>"$work/example.log" 2>&1 ||
  { cat "$work/example.log"; fail "$example does not build for Windows"; exit 1; }
mkdir -p "$work/prebuilt/$example"
cp "$work/example/checker/listcheck.exe" "$work/example/deep/listcheck-deep.exe" \
  "$work/example/deep/listcheck-serve.exe" "$work/prebuilt/$example/"

# Under Wine every read of the child's replies is a call of Wine's server:
# shrinking the example's fault takes about a minute and a half there.
grade() {
  (cd "$work/class" && LISTCHECK_PREBUILT=$(winepath -w "$work/prebuilt") \
    WINEPATH=$(winepath -w "$work/bin") LISTCHECK_STAND_IN_LOG=$(winepath -w "$work/sources.txt") \
    LANG=C.UTF-8 timeout 600 wine "$program" "$@") >"$work/table.txt" 2>"$work/stderr.txt"
  status=$?
  # The table's own line ends are the console's CR LF; no other CR may be
  # left, in a note or in the files.
  sed 's/\r$//' "$work/table.txt" >"$table"
  cat "$table"
  ! grep -q $'\r' "$table" || fail "a CR was left inside a line of the table"
  [ "$status" = 1 ] || fail "exit status $status, want 1: $(cat "$work/stderr.txt")"
}
grade --jobs 3 --timeout 400 --junit class.xml "$source_dir/list" "$example" broken
expect_row "$source_dir/list" "Igaz Igaz Igaz Igaz egyezik"
expect_row "$example" "Igaz Igaz Igaz Igaz eltér"
expect_row broken "– – – – nem fordult le"
joined_notes | grep -qxF "$example: A megszegett szabály: A TakeError a hibajelző addigi értékét adja, és törli a hibajelzőt." ||
  fail "no line names the rule $example breaks"
grep -qxF "3 mappa: 1 rendben, 2 hibás." "$table" || fail "no count line"
xmllint --noout --schema "$source_dir/tests/grade/junit.xsd" "$work/class/class.xml" \
  2>"$work/xmllint.txt" || fail "the JUnit file is not valid: $(cat "$work/xmllint.txt")"
grep -q "does not name a type" "$work/class/class.xml" ||
  fail "the JUnit file does not hold the build's error"
! grep -q -e $'\r' -e '&#13;' -e '&#xD;' "$work/class/class.xml" ||
  fail "the JUnit file holds a carriage return"

kit=$source_dir
[ -f "$(dirname "$program")/share/listcheck/CMakeLists.txt" ] &&
  kit=$(dirname "$program")/share/listcheck
# The build tree's own path is a POSIX one, the zip's a Windows one.
[ -s "$work/sources.txt" ] || fail "no folder was configured"
while IFS= read -r folder; do
  folder=${folder%$'\r'}
  [[ $folder == /* ]] || folder=$(winepath -u "$folder")
  [ "$(realpath "$folder")" = "$kit" ] ||
    fail "built against the kit in '$folder', want $kit"
done <"$work/sources.txt"

# A build past the folder's limit is ended with all it started.
grade --timeout 5 stuck
expect_row stuck "– – – – …fordítás kifutott"
grep -qxF "stuck: a fordítás nem fejeződött be időben" "$table" ||
  fail "no line says the build did not end in time"
if pgrep -f 'cmake\.exe' >/dev/null; then
  fail "the stuck build is still running"
fi

report_result
