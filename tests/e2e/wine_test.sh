#!/usr/bin/env bash
# End-to-end tests of the Windows build, listcheck.exe, under Wine in a
# tmux pane: Wine's console runs on the pane's terminal.
#   wine_test.sh LISTCHECK_EXE CASE
# Every case has a Wine prefix of its own, made before the program starts.
# Every wait polls with a bound; nothing sleeps blindly.
set -uo pipefail

listcheck=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/lib.sh"
export WINEPREFIX=$work/wine WINEDEBUG=-all LANG=C.UTF-8
cleanup() {
  tmux kill-server 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wineboot -i >/dev/null 2>&1 || { fail "wineboot could not make the prefix"; exit 1; }

# Starts listcheck.exe in an 80 x 25 pane and waits for its last line.
start() {
  start_pane 80 25 "${1:--}" env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    LANG=C.UTF-8 wine "$listcheck"
  drawn() { screen | grep -q -F "${results[3]}"; }
  if ! wait_for drawn; then
    fail "listcheck.exe never showed its report"
    screen
    exit 1
  fi
  pid=$(cat "$work/pid")
}

# Wine's console keeps its terminal in raw mode all along, so the key wait
# cannot be seen in the terminal's modes: the program must outlast 0.5 s
# (stays_waiting).

case $case_name in
  screen_and_plain_key)
    start
    compare_screen "$(full_screen)"
    compare_cursor 0,6
    stays_waiting
    tmux send-keys -t test x
    finish 0
    ;;
  arrow_key)
    start
    stays_waiting
    tmux send-keys -t test Up
    finish 0
    no_input_left
    ;;
  redirected_output)
    start "$work/report.txt"
    compare_screen "$(full_screen)"
    tmux send-keys -t test x
    finish 0
    cmp -s <(plain_report) "$work/report.txt" ||
      fail "the file does not hold the plain report: $(od -c "$work/report.txt" | head)"
    ;;
  *)
    fail "no such case"
    ;;
esac

report_result
