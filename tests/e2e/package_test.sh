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

# The files every installation holds, below its prefix.
installed_files() {
  printf '%s\n' bin/listcheck share/doc/listcheck/LICENSE \
    share/doc/listcheck/README.md share/doc/listcheck/changelog.gz \
    share/doc/listcheck/copyright share/man/hu/man1/listcheck.1.gz \
    share/man/man1/listcheck.1.gz
}

# The installed program, with no terminal: the plain report and status 0.
runs_without_terminal() {
  local program=$1 status
  timeout 10 setsid -w "$program" </dev/null >"$work/out"
  status=$?
  [ "$status" = 0 ] || fail "$program: exit status $status, want 0"
  holds_plain_report "$work/out"
}

# Both manual pages are clean for mandoc's lint and render with man.
pages_are_clean() {
  local page lint
  for page in "$1/man1/listcheck.1.gz" "$1/hu/man1/listcheck.1.gz"; do
    lint=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint $page: $lint"
    [ -z "$lint" ] || fail "mandoc -T lint $page: $lint"
    # The line of the report, letters beyond ASCII included, on one line,
    # as a UTF-8 terminal shows it whatever the caller's locale.
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$work/man.err" | grep -q -F 'A(z) n. axióma teljesül? =' ||
      fail "man -l $page does not show the report's line"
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

# The Debian package.
[ -f "$deb" ] || fail "no $deb"
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=listcheck" "Version=$version" "Architecture=$arch" \
  "Section=devel" "Priority=optional"; do
  [ "$(field "${expected%%=*}")" = "${expected#*=}" ] ||
    fail "field ${expected%%=*} is '$(field "${expected%%=*}")', want '${expected#*=}'"
done
field Maintainer | grep -q -E '^[^<]+ <[^@ ]+@[^> ]+>$' || fail "Maintainer: $(field Maintainer)"
field Depends | grep -q -E '^libc6 \(>= [0-9.]+\)' ||
  fail "Depends does not name the C library: $(field Depends)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "no long description"
diff <(installed_files | sed 's|^|usr/|') \
  <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort) ||
  fail "the package holds other files than these"
dpkg-deb -x "$deb" "$work/unpacked"
runs_without_terminal "$work/unpacked/usr/bin/listcheck"
pages_are_clean "$work/unpacked/usr/share/man"
lintian_says=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
  fail "lintian: $lintian_says"
grep -E '^[EW]:' <<<"$lintian_says" && fail "lintian found the above"

# The Windows zip: the program, README and LICENSE in one folder.
if [ -f "$zip" ]; then
  diff <(for file in LICENSE README.md listcheck.exe; do
          echo "listcheck-$version-win64/$file"
        done) \
    <(cmake -E tar tf "$zip" | grep -v '/$' | sort) ||
    fail "the zip holds other files than these"
  mkdir -p "$work/zip"
  (cd "$work/zip" && cmake -E tar xf "$root/$zip")
  "$root/scripts/test-windows" "$work/zip/listcheck-$version-win64/listcheck.exe" ||
    fail "the zip's listcheck.exe fails the Wine tests"
fi

report_result
