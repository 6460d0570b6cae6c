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
socket=$work/tmux.sock
export TERM=${TERM:-xterm-256color}

tmux() { command tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "FAIL ($case_name): $*"
  failed=1
}

# Polls `command...` every 20 ms for up to 10 s.
wait_for() {
  local tries
  for ((tries = 0; tries < 500; tries++)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}

title='                           A Lista-típus ellenőrzése'
results=(
  'A(z) 1. axióma teljesül? = Igaz'
  'A(z) 2. axióma teljesül? = Igaz'
  'A(z) 3. axióma teljesül? = Igaz'
  'A(z) 5. axióma teljesül? = Igaz'
)
plain_report() { printf '%s\n' "$title" '' "${results[@]}"; }

# The screen as the person sees it: every row, trailing spaces dropped.
screen() { tmux capture-pane -p -t test | sed 's/ *$//'; }
cursor() { tmux display -p -t test '#{cursor_x},#{cursor_y}'; }

# Expected screen: the given rows, then blank rows up to `height`.
expected_screen() {
  local height=$1
  shift
  local rows=("$@") i
  for ((i = 0; i < height; i++)); do printf '%s\n' "${rows[i]:-}"; done
}

compare_screen() {
  local expected=$1 actual
  actual=$(screen)
  if [ "$actual" != "$expected" ]; then
    fail "screen differs"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -40
  fi
}

# Starts listcheck in a pane of WIDTH x HEIGHT and waits until it waits
# for its key: then the terminal is in non-canonical mode.
start() {
  local width=$1 height=$2 out=${3:--}
  tmux new-session -d -s test -x "$width" -y "$height" \
    "bash '$here/pane.sh' '$work' '$out' '$listcheck'"
  tty=$(tmux display -p -t test '#{pane_tty}')
  waiting() { stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon'; }
  if ! wait_for waiting; then
    fail "listcheck never waited for a key"
    screen
    exit 1
  fi
  pid=$(cat "$work/pid")
}

still_waiting() {
  kill -0 "$pid" 2>/dev/null && [ ! -e "$work/status" ] ||
    fail "listcheck did not wait for the key"
}

# Waits for listcheck to end; checks its status and the terminal's modes.
finish() {
  local want_status=$1
  wait_for test -e "$work/status" || { fail "listcheck did not end"; return; }
  local status
  status=$(cat "$work/status")
  [ "$status" = "$want_status" ] || fail "exit status $status, want $want_status"
  cmp -s "$work/modes.before" "$work/modes.after" ||
    fail "terminal modes changed: $(cat "$work/modes.before") -> $(cat "$work/modes.after")"
}

no_input_left() {
  local left
  left=$(cat "$work/leftover")
  [ -z "$left" ] || fail "bytes left in the input queue: $left"
}

full_screen() { expected_screen 25 "$title" '' "${results[@]}"; }

case $case_name in
  screen_and_plain_key)
    start 80 25
    compare_screen "$(full_screen)"
    [ "$(cursor)" = 0,6 ] || fail "cursor at $(cursor), want 0,6"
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
    [ "$(cursor)" = 0,7 ] || fail "cursor at $(cursor), want 0,7"
    tmux send-keys -t test x
    finish 0
    ;;
  short_window_scrolls)
    start 80 4
    compare_screen "$(expected_screen 4 "${results[1]}" "${results[2]}" "${results[3]}")"
    [ "$(cursor)" = 0,3 ] || fail "cursor at $(cursor), want 0,3"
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

[ "$failed" = 0 ] && echo "ok ($case_name)"
exit "$failed"
