#!/usr/bin/env bash
# The whole run under valgrind memcheck, with no terminal: any memory error,
# or any byte definitely, indirectly or possibly lost, fails.
#   valgrind_test.sh LISTCHECK
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
timeout 120 setsid -w valgrind --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible \
  "$1" </dev/null >/dev/null 2>"$log"
status=$?
grep -E 'ERROR SUMMARY|in use at exit|All heap blocks' "$log"
[ "$status" = 0 ] || { cat "$log"; echo "FAIL: valgrind exit status $status"; exit 1; }
echo "ok (valgrind memcheck clean)"
