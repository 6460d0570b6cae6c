#!/usr/bin/env bash
# The manual pages as the build makes them: clean for mandoc's lint, and
# man renders them without a complaint.
#   manual_pages_test.sh PAGE...
set -uo pipefail
failed=0
for page in "$@"; do
  lint=$(mandoc -T lint "$page" 2>&1) || { echo "FAIL: $page: $lint"; failed=1; }
  [ -z "$lint" ] || { echo "FAIL: $page: $lint"; failed=1; }
  errors=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  [ -z "$errors" ] || { echo "FAIL: man -l $page: $errors"; failed=1; }
done
[ "$failed" = 0 ] && echo "ok (manual pages)"
exit "$failed"
