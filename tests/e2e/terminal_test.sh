#!/usr/bin/env bash
# End-to-end tests of listcheck: in a real terminal (a tmux pane with a
# private server), and with no terminal at all (under setsid).
#   terminal_test.sh LISTCHECK CASE [WRITE_DOUBLE]
# WRITE_DOUBLE is tests/e2e/write_double.c built as a shared library, for
# the cases that need it. Every wait polls with a bound; nothing sleeps
# blindly.
set -uo pipefail

listcheck=$(realpath "$1")
case_name=$2
write_double=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
source "$here/lib.sh"
cleanup() {
  tmux kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts COMMAND... (listcheck when none is given) in a WIDTH x HEIGHT pane,
# its standard output to OUT (default "-": the terminal), and waits until it
# waits for its key: then the terminal is in non-canonical mode.
start() {
  local width=$1 height=$2 out=${3:--}
  shift $(($# < 3 ? $# : 3))
  [ $# -gt 0 ] || set -- "$listcheck"
  start_pane "$width" "$height" "$out" "$@"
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
  paste_discarded | held_key_repeats)
    # Stopped, the program reads nothing: all of it is queued at once.
    start 80 25
    kill -STOP "$pid"
    if [ "$case_name" = paste_discarded ]; then
      tmux set-buffer -b paste 'echo pasted'
      tmux paste-buffer -b paste -t test
      tmux send-keys -t test Enter
      want=12
    else
      tmux send-keys -t test x x x x x x x x x x x x x x x x
      want=16
    fi
    all_queued() { [ "$(queued_bytes)" -ge "$want" ]; }
    wait_for all_queued || fail "the keys never reached the terminal"
    kill -CONT "$pid"
    finish 0
    no_input_left
    compare_screen "$(full_screen)"  # nothing was echoed
    ;;
  setsid_screen)
    start 80 25 - setsid "$listcheck"
    compare_screen "$(full_screen)"
    compare_cursor 0,6
    still_waiting
    tmux send-keys -t test x
    finish 0
    no_input_left
    ;;
  setsid_input_from_null)
    start_pane 80 25 - sh -c 'exec setsid "$0" </dev/null' "$listcheck"
    finish 0
    compare_screen "$(full_screen)"
    compare_cursor 0,6
    ;;
  setsid_output_to_file)
    start 80 25 "$work/report.txt" setsid "$listcheck"
    still_waiting
    tmux send-keys -t test x
    finish 0
    no_input_left
    holds_plain_report "$work/report.txt"
    ;;
  input_closed)
    start 80 25 - sh -c 'exec "$0" <&-' "$listcheck"
    compare_screen "$(full_screen)"
    compare_cursor 0,6
    tmux send-keys -t test x
    finish 0
    no_input_left
    ;;
  ignored_hangup_stays_ignored)
    start 80 25 - sh -c 'trap "" HUP; exec "$0"' "$listcheck"
    kill -HUP "$pid"
    handled() { ! grep -q -E '^(SigPnd|ShdPnd):\s*0*[1-9a-f]' "/proc/$pid/status"; }
    wait_for handled || fail "the hangup is still pending"
    still_waiting
    tmux send-keys -t test x
    finish 0
    ;;
  escape_alone)
    start 80 25
    started=$(date +%s%N)
    tmux send-keys -t test Escape
    finish 0
    elapsed=$((($(date +%s%N) - started) / 1000000))
    [ "$elapsed" -lt 2000 ] || fail "Escape took $elapsed ms to end the wait"
    no_input_left
    ;;
  paste_in_chunks)
    # The second chunk comes after the key that ended the wait, as a paste
    # over ssh may: it is discarded all the same.
    start 80 25
    # One tmux command line, so that the 50 ms between the chunks is the
    # server's own delay (run-shell -d with no command): neither the start
    # of another tmux client nor of a shell, which a loaded machine can
    # stretch past the program's 100 ms of quiet.
    tmux send-keys -t test -l 'echo pa' \; run-shell -d 0.05 \; \
      send-keys -t test -l 'sted'
    finish 0
    no_input_left
    compare_screen "$(full_screen)"
    ;;
  output_on_another_terminal)
    # Standard output is a terminal, but not the controlling one: the screen
    # is drawn on the controlling terminal, the other gets the plain report.
    tmux new-session -d -s other -x 80 -y 25 'stty -echo; exec tail -f /dev/null'
    other=$(tmux display -p -t other '#{pane_tty}')
    start 80 25 "$other"
    compare_screen "$(full_screen)"
    tmux send-keys -t test x
    finish 0
    [ "$(tmux capture-pane -p -t other | sed 's/ *$//')" = "$(expected_screen 25 "$title" '' "${results[@]}")" ] ||
      fail "the other terminal shows: $(tmux capture-pane -p -t other | head -8)"
    ;;
  key_tail_arrives_later)
    start 80 25
    tmux send-keys -t test Escape
    sleep 0.02  # the rest of the arrow key, a few milliseconds behind
    tmux send-keys -t test -l '[A'
    finish 0
    no_input_left
    ;;
  control_key_*)  # control_key_C-c, control_key_C-s: keys like any other
    start 80 25
    tmux send-keys -t test "${case_name#control_key_}"
    finish 0
    no_input_left
    ;;
  read_minimum_zero)
    PANE_STTY='min 0' start 80 25
    stays_waiting
    tmux send-keys -t test x
    finish 0
    ;;
  one_byte_writes)
    # A terminal and a file that take one byte per write.
    slow=(env LD_PRELOAD="$write_double" WRITE_DOUBLE_MAX=1 "$listcheck")
    timeout 10 setsid -w "${slow[@]}" </dev/null >"$work/out"
    holds_plain_report "$work/out"
    start 80 25 - "${slow[@]}"
    compare_screen "$(full_screen)"
    tmux send-keys -t test x
    finish 0
    ;;
  lines_sent_at_their_ends)
    # Both the screen and the plain report go out a whole line at a time,
    # and the terminal is opened once for all of it.
    start 80 25 "$work/report.txt" env LD_PRELOAD="$write_double" \
      WRITE_DOUBLE_LOG="$work/writes" OPEN_DOUBLE_LOG="$work/opens" "$listcheck"
    tmux send-keys -t test x
    finish 0
    holds_plain_report "$work/report.txt"
    # fd, bytes asked, last byte: the terminal is the descriptor above 2.
    screen_writes=$(awk '$1 > 2 {print $3}' "$work/writes" | tr '\n' ' ')
    [ "$screen_writes" = "0a 0a 0a 0a 0a 0a " ] ||
      fail "the terminal's writes end in: $screen_writes; want six line ends"
    plain_writes=$(awk '$1 == 1 {print $3}' "$work/writes" | tr '\n' ' ')
    [ "$plain_writes" = "0a 0a 0a 0a 0a 0a " ] ||
      fail "the plain report's writes end in: $plain_writes; want six line ends"
    opens=$(grep -c -x /dev/tty "$work/opens")
    [ "$opens" = 1 ] || fail "the terminal was opened $opens times, want once"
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
    holds_plain_report "$work/report.txt"
    ;;
  arguments_ignored)
    # Arguments left in a launcher or an IDE's run configuration change
    # nothing: the same screen, the same key wait.
    start 80 25 - "$listcheck" --help 'foo bar'
    compare_screen "$(full_screen)"
    still_waiting
    tmux send-keys -t test x
    finish 0
    : >"$work/a file"
    while IFS= read -r -d '' words; do
      eval "set -- $words"
      timeout 10 setsid -w "$listcheck" "$@" </dev/null >"$work/out" 2>"$work/err"
      status=$?
      [ "$status" = 0 ] || fail "[$words]: exit status $status, want 0"
      holds_plain_report "$work/out"
      [ ! -s "$work/err" ] || fail "[$words]: it said: $(cat "$work/err")"
    done < <(printf '%s\0' "--help" "-v" "''" "'ő ű'" "\"$work/a file\"" \
      "\"$work/missing\"" "\"$work/a file/\"" "-- x y z")
    ;;
  arguments_naming_a_folder)
    # The verdicts of the list type built in would read as the folder's:
    # none, one line that names the commands that check a folder.
    mkdir "$work/Kovács Éva"
    while IFS= read -r -d '' words; do
      eval "set -- $words"
      timeout 10 setsid -w "$listcheck" "$@" </dev/null >"$work/out" 2>"$work/err"
      status=$?
      [ "$status" = 2 ] || fail "[$words]: exit status $status, want 2"
      [ ! -s "$work/out" ] || fail "[$words]: it wrote: $(cat "$work/out")"
      [ "$(cat "$work/err")" = "listcheck: a vele fordított lista-típust ellenőrzi, nem egy mappáét; egy mappáét: listcheck-deep MAPPA vagy listcheck-grade MAPPA" ] ||
        fail "[$words]: it said: $(cat "$work/err")"
    done < <(printf '%s\0' "\"$work\"" "\"$work/Kovács Éva\"" . \
      "--help \"$work/Kovács Éva/\"")
    ;;
  no_terminal)
    timeout 10 setsid -w "$listcheck" </dev/null >"$work/out"
    status=$?
    [ "$status" = 0 ] || fail "exit status $status, want 0"
    holds_plain_report "$work/out"
    timeout 10 setsid -w "$listcheck" <&- >"$work/out"
    status=$?
    [ "$status" = 0 ] || fail "with standard input closed: exit status $status"
    holds_plain_report "$work/out"
    # One byte is the key; the rest of the pipe is left for the next reader.
    left=$(printf 'xyz' | { timeout 10 setsid -w "$listcheck" >/dev/null; cat; })
    [ "$left" = yz ] || fail "a pipe's bytes after the key: '$left', want 'yz'"
    # The wait really reads standard input: it ends when the byte comes.
    started=$(date +%s%N)
    (sleep 0.5; echo x) | timeout 10 setsid -w "$listcheck" >/dev/null
    elapsed=$((($(date +%s%N) - started) / 1000000))
    [ "$elapsed" -ge 500 ] || fail "the wait ended after $elapsed ms, before its byte"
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
