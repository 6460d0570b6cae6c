#!/usr/bin/env bash
# Tests what scripts/package made: `cmake --install` of its Release build
# into a temporary prefix, the .deb (fields, contents, the program unpacked
# and run, lintian) and, when it is there, the Windows zip (its files, and
# the program under Wine). Nothing is installed into this machine.
#   package_test.sh        run after `scripts/package --windows`
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
here=$root/tests/e2e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_name=package
"$root/scripts/install-packages" mandoc man-db lintian binutils dpkg-dev cmake tmux
source "$here/lib.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package-deb/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=build/package/listcheck_${version}_${arch}.deb
zip=build/package/listcheck-${version}-win64.zip

# The files every installation holds, below its prefix: the programs, their
# documents, and the kit the grading command builds with.
installed_files() {
  {
    printf '%s\n' bin/listcheck bin/listcheck-deep bin/listcheck-grade \
      share/doc/listcheck/LICENSE share/doc/listcheck/README.md \
      share/doc/listcheck/changelog.gz share/doc/listcheck/copyright \
      share/man/hu/man1/listcheck.1.gz share/man/man1/listcheck.1.gz \
      share/man/hu/man1/listcheck-deep.1.gz share/man/man1/listcheck-deep.1.gz \
      share/man/hu/man1/listcheck-grade.1.gz share/man/man1/listcheck-grade.1.gz \
      share/listcheck/cmake/listcheckConfig.cmake \
      share/listcheck/cmake/listcheckConfigVersion.cmake
    git -C "$root" ls-files docs | sed 's|^|share/doc/listcheck/|'
    git -C "$root" ls-files CMakeLists.txt LICENSE README.md cmake list \
      undertest model console checker utf8 wire fence kit serve deep grade packaging |
      sed 's|^|share/listcheck/|'
  } | sort
}

# The installed grading command on an example copied outside the source
# tree, and find_package(listcheck) in a project of the user's own.
kit_works() {
  local prefix=$1 out status
  rm -rf "$work/cache"
  rm -rf "$work/outside"
  mkdir -p "$work/outside"
  cp -r "$root/examples/take_error_keeps_flag" "$work/outside/mine"
  out=$(cd "$work/outside" && "$prefix/bin/listcheck-grade" mine)
  status=$?
  [ "$status" = 1 ] || fail "$prefix/bin/listcheck-grade: exit status $status, want 1: $out"
  [[ $out == *"mine                     Igaz   Igaz   Igaz   Igaz   eltér"* ]] ||
    fail "$prefix/bin/listcheck-grade did not grade the example: $out"
  deep_works "$prefix" "${2:-}"
  cat >"$work/outside/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(mine LANGUAGES CXX)
find_package(listcheck REQUIRED)
enable_testing()
listcheck_add_checks(mine_checks ${CMAKE_CURRENT_SOURCE_DIR}/mine)
CMAKE
  cmake -S "$work/outside" -B "$work/outside/build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/outside/build" -j 2 >>"$work/consumer.log" 2>&1 ||
    fail "a project with find_package(listcheck) did not build: $(tail -20 "$work/consumer.log")"
  (cd "$work/outside/build" && ctest >"$work/ctest.log" 2>&1)
  grep -q "mine_checks.axioms .*Passed" "$work/ctest.log" &&
    grep -q "mine_checks.deep .*Failed" "$work/ctest.log" ||
    fail "the checks of find_package(listcheck): $(cat "$work/ctest.log")"
}

# A command that the report in `$work/deep.txt` prints: after the words
# HEAD on their line (printed), or on the line below them (printed_below).
printed() {
  sed -n "s/^$1//p" "$work/deep.txt" | head -n 1
}
printed_below() {
  grep -m 1 -A 1 "^$1" "$work/deep.txt" | sed -n '2s/^  //p'
}

# The installed listcheck-deep on a folder outside the source tree, found
# on the PATH as a user's shell finds it, and every command its reports
# print, run as printed. With `sanitize`, also on a list type that
# crashes, and the build with the sanitizers its report prints.
deep_works() {
  local prefix=$1 sanitize=${2:-} command status servers built
  local run=(env PATH="$prefix/bin:$PATH" XDG_CACHE_HOME="$work/cache")
  (cd "$work/outside" && "${run[@]}" listcheck-deep mine >"$work/deep.txt" 2>&1)
  status=$?
  [ "$status" = 1 ] && grep -q "^A 2. lépésnél (TakeError)" "$work/deep.txt" ||
    fail "$prefix/bin/listcheck-deep mine: status $status: $(cat "$work/deep.txt")"
  # The build is kept: a second run builds nothing anew.
  servers=("$work"/cache/listcheck/*-*/[0-9a-f][0-9a-f]*/deep/listcheck-serve)
  [ "${#servers[@]}" = 1 ] && [ -f "${servers[0]}" ] ||
    fail "no server kept below XDG_CACHE_HOME: ${servers[*]}"
  built=$(stat -c %y "${servers[0]}")
  command=$(printed "Újra: ")
  [[ $command == "listcheck-deep --short 4 --programs 1 mine" ]] ||
    fail "the rerun is printed as '$command'"
  (cd "$work/outside" && "${run[@]}" bash -c "$command" >"$work/rerun.txt" 2>&1)
  status=$?
  [ "$status" = 1 ] && grep -q "^A 2. lépésnél (TakeError)" "$work/rerun.txt" ||
    fail "the printed rerun: status $status: $(cat "$work/rerun.txt")"
  [ "$(stat -c %y "${servers[0]}")" = "$built" ] ||
    fail "the rerun built the unchanged folder again"
  command=$(printed_below "Ez a parancs megírja a próbaprogramot")
  (cd "$work/outside" && "${run[@]}" bash -c "$command" >/dev/null 2>&1)
  [ -s "$work/outside/replay.cpp" ] ||
    fail "the printed command '$command' wrote no replay.cpp"
  command=$(printed_below "Fordítása és futtatása")
  (cd "$work/outside" && bash -c "$command" >"$work/replay.txt" 2>&1)
  status=$?
  [ "$status" = 1 ] && grep -q "TakeError" "$work/replay.txt" ||
    fail "the printed replay '$command': status $status: $(cat "$work/replay.txt")"
  # In the folder itself, without naming it.
  (cd "$work/outside/mine" && "${run[@]}" listcheck-deep --programs 1 >"$work/here.txt" 2>&1)
  [ $? = 1 ] || fail "listcheck-deep in the folder: $(cat "$work/here.txt")"
  [ -n "$sanitize" ] || return 0
  mkdir -p "$work/outside/crash"
  cp "$root/tests/implementations/student/"* "$work/outside/crash/"
  sed -i 's/^  } else if (list.current == list.first) {/  } else if (list.current == list.first \&\& list.count > 2) {/' \
    "$work/outside/crash/list.cpp"
  (cd "$work/outside" && "${run[@]}" listcheck-deep crash >"$work/deep.txt" 2>&1)
  command=$(printed_below "Ha memóriahiba, a sanitizerekkel")
  [ "$command" = "listcheck-deep --sanitize crash" ] ||
    fail "the build with the sanitizers is printed as '$command': $(cat "$work/deep.txt")"
  (cd "$work/outside" && "${run[@]}" bash -c "$command" >"$work/sanitized.txt" 2>&1)
  status=$?
  [ "$status" = 1 ] && grep -q "a sanitizer hibát talált:" "$work/sanitized.txt" &&
    grep -q "(list.cpp:[0-9]*)" "$work/sanitized.txt" ||
    fail "the printed '$command': status $status: $(cat "$work/sanitized.txt")"
}

# The installed program, with no terminal: the plain report and status 0.
runs_without_terminal() {
  local program=$1 status
  timeout 10 setsid -w "$program" </dev/null >"$work/out"
  status=$?
  [ "$status" = 0 ] || fail "$program: exit status $status, want 0"
  holds_plain_report "$work/out"
}

# Both manual pages are clean for mandoc's lint and render with man, and
# man -L hu finds the Hungarian ones whatever the locale.
pages_are_clean() {
  local page lint program
  for program in listcheck listcheck-deep listcheck-grade; do
    [ "$(LC_ALL=C MANPATH=$1 man -L hu -w "$program" 2>&1)" = "$1/hu/man1/$program.1.gz" ] ||
      fail "man -L hu does not find the Hungarian page of $program: $(LC_ALL=C MANPATH=$1 man -L hu -w "$program" 2>&1)"
  done
  for page in "$1/man1/listcheck.1.gz" "$1/hu/man1/listcheck.1.gz"; do
    lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
    # The line of the report, letters beyond ASCII included, on one line,
    # as a UTF-8 terminal shows it whatever the caller's locale.
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$work/man.err" | grep -q -F 'A(z) n. axióma teljesül? =' ||
      fail "man -l $page does not show the report's line"
    [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
  done
  for page in "$1/man1/listcheck-grade.1.gz" "$1/hu/man1/listcheck-grade.1.gz" \
    "$1/man1/listcheck-deep.1.gz" "$1/hu/man1/listcheck-deep.1.gz"; do
    lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$work/man.err" | grep -q -F -- '--memory' ||
      fail "man -l $page does not show the options"
    [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
  done
}

# cmake --install into a prefix of its own.
prefix=$work/prefix
cmake --install build/package-deb --prefix "$prefix" --strip >/dev/null ||
  fail "cmake --install failed"
diff <(installed_files) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
  fail "cmake --install installed other files than these"
runs_without_terminal "$prefix/bin/listcheck"
[ -z "$(readelf -S "$prefix/bin/listcheck" | grep -w '\.symtab')" ] ||
  fail "the installed program is not stripped"
pages_are_clean "$prefix/share/man"
kit_works "$prefix" sanitize

# The Debian package.
[ -f "$deb" ] || fail "no $deb"
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=listcheck" "Version=$version" "Architecture=$arch" \
  "Section=devel" "Priority=optional"; do
  [ "$(field "${expected%%=*}")" = "${expected#*=}" ] ||
    fail "field ${expected%%=*} is '$(field "${expected%%=*}")', want '${expected#*=}'"
done
field Maintainer | grep -q -E '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer: $(field Maintainer)"
field Depends | grep -q -E '(^|, )libc6 \(>= [0-9.]+\)' ||
  fail "Depends does not name the C library: $(field Depends)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description"
for program in listcheck listcheck-deep listcheck-grade; do
  field Description | grep -qw -- "$program" || fail "the description does not name $program"
done
diff <(installed_files | sed 's|^|usr/|') \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) ||
  fail "the package holds other files than these"
dpkg-deb -x "$deb" "$work/unpacked"
runs_without_terminal "$work/unpacked/usr/bin/listcheck"
pages_are_clean "$work/unpacked/usr/share/man"
kit_works "$work/unpacked/usr"
field Depends | grep -q 'cmake (>= 3.22), g++ (>= 4:11), make' ||
  fail "Depends does not name what the grading command builds with: $(field Depends)"
lintian_says=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
  fail "lintian: $lintian_says"
grep -E '^[EW]:' <<<"$lintian_says" && fail "lintian found the above"

# The Windows zip: the two programs, README and LICENSE in one folder, and
# the kit below it as every installation has it.
if [ -f "$zip" ]; then
  diff <({
          printf '%s\n' LICENSE README.md listcheck.exe listcheck-deep.exe \
            listcheck-grade.exe
          git -C "$root" ls-files docs
          installed_files | grep '^share/listcheck/'
        } | sed "s|^|listcheck-$version-win64/|" | sort) \
    <(cmake -E tar tf "$zip" | grep -v '/$' | sort) ||
    fail "the zip holds other files than these"
  mkdir -p "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$root/$zip")
  "$root/scripts/test-windows" "$work/zip/listcheck-$version-win64/listcheck.exe" ||
    fail "the zip's listcheck.exe fails the Wine tests"
  "$here/grade_windows_test.sh" "$root" build/package-windows \
    "$work/zip/listcheck-$version-win64/listcheck-grade.exe" ||
    fail "the zip's listcheck-grade.exe fails its Wine test"
fi

report_result
