#!/usr/bin/env bash
# End-to-end tests of listcheck: in a real terminal (a tmux pane with a
# private server), and with no terminal at all (under setsid).
#   terminal_test.sh LISTCHECK CASE
# Every wait polls with a bound; nothing sleeps blindly.
set -uo pipefail

listcheck=$(realpath "$1")
case_name=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/lib.sh"
cleanup() {
  tmux kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts listcheck in a WIDTH x HEIGHT pane and waits until it waits for
# its key: then the terminal is in non-canonical mode.
start() {
  start_pane "$1" "$2" "${3:--}" "$listcheck"
  waiting() { stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'; }
  if ! wait_for waiting; then
    fail "listcheck never waited for a key"
    screen
    exit 1
  fi
  pid=$(cat "$work/pid")
}

case $case_name in
  screen_and_plain_key)
    start 80 25
    compare_screen "$(full_screen)"
    compare_cursor 0,6
    still_waiting
    tmux send-keys -t test x
    finish 0
    no_input_left
    compare_screen "$(full_screen)"  # the key was not echoed
    ;;
  arrow_key)
    start 80 25
    tmux send-keys -t test Up
    finish 0
    no_input_left
    ;;
  signal_*)  # signal_TERM, signal_HUP, ...: from outside, during the wait
    signal=${case_name#signal_}
    start 80 25
    kill -"$signal" "$pid"
    finish $((128 + $(kill -l "$signal")))
    ;;
  resize_and_harmless_signals)
    start 80 25
    tmux resize-window -t test -x 60 -y 20
    kill -WINCH "$pid"
    kill -CHLD "$pid"
    kill -CONT "$pid"
    # Nothing pending any more: every signal has been dealt with.
    delivered() { ! grep -q -E '^(SigPnd|ShdPnd):\s*0*[1-9a-f]' "/proc/$pid/status"; }
    wait_for delivered || fail "signals still pending"
    still_waiting
    waiting || fail "the terminal left its key-wait modes"
    tmux send-keys -t test x
    finish 0
    ;;
  narrow_window_wraps)
    start 40 25
    compare_screen "$(expected_screen 25 '                           A Lista-típus' \
      ' ellenőrzése' '' "${results[@]}")"
    compare_cursor 0,7
    tmux send-keys -t test x
    finish 0
    ;;
  short_window_scrolls)
    start 80 4
    compare_screen "$(expected_screen 4 "${results[1]}" "${results[2]}" "${results[3]}")"
    compare_cursor 0,3
    tmux send-keys -t test x
    finish 0
    ;;
  redirected_output)
    start 80 25 "$work/report.txt"
    compare_screen "$(full_screen)"
    tmux send-keys -t test x
    finish 0
    cmp -s <(plain_report) "$work/report.txt" ||
      fail "the file does not hold the plain report: $(od -c "$work/report.txt" | head)"
    ;;
  no_terminal)
    timeout 10 setsid -w "$listcheck" </dev/null >"$work/out"
    status=$?
    [ "$status" = 0 ] || fail "exit status $status, want 0"
    cmp -s <(plain_report) "$work/out" ||
      fail "standard output is not the plain report: $(od -c "$work/out" | head)"
    timeout 10 setsid -w "$listcheck" <&- >"$work/out"
    status=$?
    [ "$status" = 0 ] || fail "with standard input closed: exit status $status"
    ;;
  no_terminal_reader_gone)
    mkfifo "$work/pipe"
    exec 3<>"$work/pipe" 4>"$work/pipe"
    exec 3<&-  # the pipe's only reader is gone before listcheck writes
    timeout 10 setsid -w "$listcheck" </dev/null >&4
    status=$?
    [ "$status" = 0 ] || fail "reader gone: exit status $status, want 0"
    timeout 10 setsid -w "$listcheck" </dev/null >/dev/full
    status=$?
    [ "$status" = 0 ] || fail "disk full: exit status $status, want 0"
    ;;
  *)
    fail "no such case"
    ;;
esac

report_result
