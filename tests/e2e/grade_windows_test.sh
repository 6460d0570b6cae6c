#!/usr/bin/env bash
# listcheck-grade.exe under Wine, where no Windows CMake or compiler runs:
# cmake.exe is a stand-in (stand_in_cmake.cc) that hands out the programs
# built beforehand for each folder, where a Visual Studio build puts them.
# So the Windows side is real: the commands run in jobs with a time limit,
# the Windows programs' reports are read, and the table and JUnit file are
# written. Folders: list/ (holds), take_error_keeps_flag (the deep check
# differs), broken (does not build), stuck (its build never ends),
# lingering (its build leaves a process running, which must not outlive
# the command); and
# two copies of list/ under Hungarian names, "Kőműves Péter", whose "ő" and
# "ű" the Western code pages lack, and "Kovács Éva". It runs as a Hungarian
# Windows does, with the ANSI code page 1250, for a user whose temporary
# folder has accents too.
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
# Wine takes the code pages from the locale: 1250 and 852 for Hungarian.
mkdir -p "$work/locale"
localedef -i hu_HU -f UTF-8 "$work/locale/hu_HU.UTF-8" 2>/dev/null ||
  [ -d "$work/locale/hu_HU.UTF-8" ] ||
  { fail "localedef could not make the Hungarian locale"; exit 1; }
hungarian() { LOCPATH=$work/locale LC_ALL=hu_HU.UTF-8 "$@"; }
temp_folder="$WINEPREFIX/drive_c/users/Tóth Béla/Temp"
mkdir -p "$temp_folder"
for variable in TMP TEMP; do
  hungarian wine reg add 'HKCU\Environment' /v "$variable" /t REG_SZ \
    /d 'C:\users\Tóth Béla\Temp' /f >/dev/null 2>&1 ||
    { fail "the temporary folder could not be set"; exit 1; }
done

mkdir -p "$work/bin" "$work/prebuilt/list" "$work/class/broken" "$work/class/stuck"
# Something handed in: the stand-in decides how their builds go.
for name in broken stuck; do echo "// $name" >"$work/class/$name/list.h"; done
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -Wall -Wextra -Werror \
  -I"$source_dir" -o "$work/bin/cmake.exe" "$here/stand_in_cmake.cc" \
  "$source_dir/utf8/paths.cc" "$source_dir/utf8/system_windows.cc" -lshell32 ||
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
accented=("Kőműves Péter" "Kovács Éva")
for name in "${accented[@]}" lingering; do
  cp -r "$source_dir/list" "$work/class/$name"
  cp -r "$work/prebuilt/list" "$work/prebuilt/$name"
done

# Under Wine every read of the child's replies is a call of Wine's server:
# shrinking the example's fault takes about a minute and a half there.
grade() {
  (cd "$work/class" && LISTCHECK_PREBUILT=$(winepath -w "$work/prebuilt") \
    WINEPATH=$(winepath -w "$work/bin") LISTCHECK_STAND_IN_LOG=$(winepath -w "$work/sources.txt") \
    hungarian timeout 600 wine "$program" "$@") >"$work/table.txt" 2>"$work/stderr.txt"
  status=$?
  # The table's own line ends are the console's CR LF; no other CR may be
  # left, in a note or in the files.
  sed 's/\r$//' "$work/table.txt" >"$table"
  cat "$table"
  ! grep -q $'\r' "$table" || fail "a CR was left inside a line of the table"
  [ "$status" = 1 ] || fail "exit status $status, want 1: $(cat "$work/stderr.txt")"
}
grade --jobs 3 --timeout 400 --junit class.xml --json json --html class.html \
  "$source_dir/list" "$example" broken "${accented[@]}" lingering
expect_row "$source_dir/list" "Igaz Igaz Igaz Igaz egyezik"
expect_row "$example" "Igaz Igaz Igaz Igaz eltér"
expect_row broken "– – – – nem fordult le"
for name in "${accented[@]}"; do
  expect_row "$name" "Igaz Igaz Igaz Igaz egyezik"
  grep -qF "$name" "$work/class/class.xml" || fail "the JUnit file misspells $name"
  grep -qF "$name" "$work/class/class.html" || fail "the page misspells $name"
done
[ -f "$work/class/json/4-Kőműves_Péter.json" ] && [ -f "$work/class/json/5-Kovács_Éva.json" ] ||
  fail "the JSON files are not named after the folders: $(ls "$work/class/json")"
expect_row lingering "Igaz Igaz Igaz Igaz egyezik"
if pgrep -f 'cmake\.exe.* -E sleep' >/dev/null; then
  fail "a process that a build left running outlived it"
fi
! compgen -G "$temp_folder/listcheck-grade-*" >/dev/null ||
  fail "the work folder was left in the temporary folder"
joined_notes | grep -qxF "$example: A megszegett szabály: A TakeError a hibajelző addigi értékét adja, és törli a hibajelzőt." ||
  fail "no line names the rule $example breaks"
grep -qxF "6 mappa: 4 rendben, 2 hibás." "$table" || fail "no count line"
xmllint --noout --schema "$source_dir/tests/grade/junit.xsd" "$work/class/class.xml" \
  2>"$work/xmllint.txt" || fail "the JUnit file is not valid: $(cat "$work/xmllint.txt")"
grep -q "does not name a type" "$work/class/class.xml" ||
  fail "the JUnit file does not hold the build's error"
! grep -q -e $'\r' -e '&#13;' -e '&#xD;' "$work/class/class.xml" ||
  fail "the JUnit file holds a carriage return"
! grep -q -r -e $'\r' -e '\\u000d' -e '&#13;' "$work/class/json" "$work/class/class.html" ||
  fail "a JSON file or the page holds a carriage return"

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

# listcheck-deep.exe on one folder: built (by the stand-in) below
# %LOCALAPPDATA%\listcheck, kept there, and its reports' commands name the
# folder. The program beside the grading command, as the zip has it.
deep_program=$(dirname "$program")/listcheck-deep.exe
[ -f "$deep_program" ] || deep_program=$build/deep/listcheck-deep.exe
deep_on_folder() {
  (cd "$work/class" && LISTCHECK_PREBUILT=$(winepath -w "$work/prebuilt") \
    WINEPATH=$(winepath -w "$work/bin") \
    LISTCHECK_STAND_IN_LOG=$(winepath -w "$work/deep_configures.txt") \
    hungarian timeout 600 wine "$deep_program" --short 2 --programs 10 "$@") \
    >"$work/deep.txt" 2>&1
  deep_status=$?
}
deep_on_folder "$example"
[ "$deep_status" = 1 ] || fail "listcheck-deep.exe $example: status $deep_status, want 1: $(cat "$work/deep.txt")"
grep -q "^Újra: .*listcheck-deep.exe --short 2 --programs 1 $example"$'\r'"\?$" "$work/deep.txt" ||
  fail "the rerun does not name the folder: $(grep -a Újra "$work/deep.txt")"
local_app_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
servers=("$local_app_data"/listcheck/*-*/[0-9a-f][0-9a-f]*/deep/Debug/listcheck-serve.exe)
[ -f "${servers[0]}" ] && [ "${#servers[@]}" = 1 ] ||
  fail "no server was kept below %LOCALAPPDATA%\\listcheck ($local_app_data): ${servers[*]}"
configured=$(wc -l <"$work/deep_configures.txt")
deep_on_folder "$example"
[ "$deep_status" = 1 ] && [ "$(wc -l <"$work/deep_configures.txt")" = "$configured" ] ||
  fail "a second run configured again (status $deep_status): $(cat "$work/deep_configures.txt")"
deep_on_folder broken
[ "$deep_status" = 2 ] && grep -q "^listcheck-deep: broken: nem fordult le:" "$work/deep.txt" ||
  fail "a folder that does not build: status $deep_status: $(cat "$work/deep.txt")"

# The zip unpacks nothing: a folder that holds only the student's upload
# stops the grading once, with one line, before any folder is built.
mkdir -p "$work/class/uploaded"
(cd "$source_dir/examples/$example" &&
  cmake -E tar cf "$work/class/uploaded/lista.zip" --format=zip list.h list.cc)
(cd "$work/class" && hungarian timeout 600 wine "$program" "$example" uploaded) \
  >"$work/upload.out" 2>"$work/upload.err"
status=$?
[ "$status" = 2 ] && [ ! -s "$work/upload.out" ] &&
  [ "$(tr -d '\r' <"$work/upload.err")" = "listcheck-grade: ez a változat nem bont ki tömörített fájlt, és uploaded csak egyet tart (lista.zip): bontsa ki kézzel a beadásokat" ] ||
  fail "an uploaded archive: status $status: $(cat "$work/upload.out" "$work/upload.err")"

report_result
