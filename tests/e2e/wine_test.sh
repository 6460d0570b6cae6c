#!/usr/bin/env bash
# End-to-end tests of the Windows build, listcheck.exe, under Wine in a
# tmux pane: Wine's console runs on the pane's terminal.
#   wine_test.sh LISTCHECK_EXE CASE [CONSOLE_HELPER_EXE]
# (code_page_kept takes listcheck-grade.exe for LISTCHECK_EXE.)
# Every case has a Wine prefix of its own, made before the program starts.
# The cases that leave the console's modes as another program might have,
# or look at the input left behind, run listcheck.exe through the helper
# (console_helper.cc). Every wait polls with a bound; nothing sleeps
# blindly.
set -uo pipefail

listcheck=$(realpath "$1")
case_name=$2
helper=${3:+$(realpath "$3")}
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

make_wine_prefix || { fail "wineboot could not make the prefix"; exit 1; }

# Starts listcheck.exe in an 80 x 25 pane (or, with MODE, through the
# helper in that mode) and waits for its last line.
start() {
  local out=${1:--} mode=${2:-}
  local program=("$listcheck")
  if [ -n "$mode" ]; then
    program=("$helper" "$mode" "$(winepath -w "$work/result")"
      "$(winepath -w "$listcheck")")
  fi
  start_pane 80 25 "$out" env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    LANG=C.UTF-8 wine "${program[@]}"
  drawn() { screen | grep -q -F "${results[3]}"; }
  if ! wait_for_wine drawn; then
    fail "listcheck.exe never showed its report"
    screen
    exit 1
  fi
  pid=$(cat "$work/pid")
}

# Starts listcheck.exe through the helper in MODE, for the cases where it
# does not wait for its key.
start_without_waiting() {
  start_pane 80 25 - env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    LANG=C.UTF-8 wine "$helper" "$1" "$(winepath -w "$work/result")" \
    "$(winepath -w "$listcheck")"
  wait_for_wine test -e "$work/status"
}

# Wine's console keeps its terminal in raw mode all along, so the key wait
# cannot be seen in the terminal's modes: the program must outlast 0.5 s
# (stays_waiting).

# The helper's note of a run, name=value pairs.
result_of() {
  wait_for test -s "$work/result" || { fail "the helper noted nothing"; return; }
  tr ' ' '\n' <"$work/result" | tr -d '\r' | sed -n "s/^$1=//p"
}
result_says() {
  local got
  got=$(result_of "$1")
  [ "$got" = "$2" ] || fail "$1 is '$got', want '$2' ($(cat "$work/result" 2>/dev/null))"
}

# Runs listcheck.exe with ARGUMENTS..., no console for its streams: its
# standard input empty, its output to out and its errors to err in the
# test's folder; waits for its end.
run_with_arguments() {
  tmux kill-session -t test 2>/dev/null
  rm -f "$work/status" "$work/out" "$work/err"
  start_pane 80 25 - env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    LANG=C.UTF-8 OUT="$work/out" ERR="$work/err" \
    sh -c 'exec wine "$0" "$@" </dev/null >"$OUT" 2>"$ERR"' "$listcheck" "$@"
  wait_for_wine test -e "$work/status" || fail "[$*]: listcheck.exe did not end"
}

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
    holds_plain_report "$work/report.txt"
    ;;
  hidden_console_with_redirected_streams)
    # Wine's console in a terminal has a hidden window, as a console behind
    # mintty has: with neither stream a console, the program writes the
    # plain report and reads one byte of its input.
    start_pane 80 25 - env WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
      LANG=C.UTF-8 sh -c 'exec wine "$0" </dev/null >"$1"' "$listcheck" \
      "$work/report.txt"
    wait_for_wine test -e "$work/status"
    finish 0
    holds_plain_report "$work/report.txt"
    ;;
  output_mode_cleared)
    # Left without processed output and wrapping, the report would be one
    # line with its line ends shown as glyphs.
    start - clear-output-mode
    compare_screen "$(full_screen)"
    tmux send-keys -t test x
    finish 0
    result_says output_after "$(result_of output_before)"
    ;;
  paste_discarded)
    start - plain
    stays_waiting
    tmux set-buffer -b paste 'echo pasted'
    tmux paste-buffer -b paste -t test
    tmux send-keys -t test Enter
    finish 0
    result_says pending_presses 0
    ;;
  virtual_terminal_input)
    # With it on, an arrow would come as ESC [ A: the wait would end on
    # ESC and leave "[A" for the shell.
    start - vt-input
    stays_waiting
    tmux send-keys -t test Up
    finish 0
    during=$(result_of input_during_wait)
    [ -n "$during" ] && [ "$during" != 0 ] || fail "the wait's input mode was not seen"
    (((0x$during & 0x200) == 0)) || fail "virtual-terminal input was on during the wait: $during"
    result_says pending_presses 0
    result_says input_after "$(result_of input_before)"
    ;;
  paste_in_chunks_discarded)
    # The second chunk comes after the key that ended the wait, and is
    # discarded all the same.
    start - paste-in-chunks
    finish 0
    result_says status 0
    result_says pending_presses 0
    ;;
  console_without_window)
    # Started with CREATE_NO_WINDOW, on a console nobody can reach, with
    # console handles for its streams: it must not wait for a key.
    start_without_waiting no-window
    finish 0
    result_says status 0
    ;;
  mintty_pipe_line)
    # Under mintty without a pseudo-console "a key" is a line ended by
    # Enter: all of that line is read, the next is left for the shell.
    start_without_waiting mintty-pipe
    finish 0
    result_says status 0
    result_says left_in_pipe 10
    holds_plain_report "$work/result.report"
    ;;
  arguments_ignored)
    # Whatever the arguments, the same report and the same exit status.
    : >"$work/a file"
    file=$(winepath -w "$work/a file")
    missing=$(winepath -w "$work/missing")
    for words in "--help" "-v" "" "ő ű" "$file" "$missing" "$file\\" \
      "/?"; do
      run_with_arguments "$words"
      [ "$(cat "$work/status")" = 0 ] ||
        fail "[$words]: exit status $(cat "$work/status"), want 0"
      holds_plain_report "$work/out"
      [ ! -s "$work/err" ] || fail "[$words]: it said: $(cat "$work/err")"
    done
    ;;
  arguments_naming_a_folder)
    # A folder's name, ASCII or not, alone or among others: no verdicts.
    mkdir "$work/Kovács Éva"
    for words in "$(winepath -w "$work")" "$(winepath -w "$work/Kovács Éva")" \
      "."; do
      run_with_arguments -v "$words"
      [ "$(cat "$work/status")" = 2 ] ||
        fail "[$words]: exit status $(cat "$work/status"), want 2"
      [ ! -s "$work/out" ] || fail "[$words]: it wrote: $(cat "$work/out")"
      tr -d '\r' <"$work/err" | grep -qxF "listcheck: a vele fordított lista-típust ellenőrzi, nem egy mappáét; egy mappáét: listcheck-deep MAPPA vagy listcheck-grade MAPPA" ||
        fail "[$words]: it said: $(cat "$work/err")"
    done
    ;;
  code_page_kept)
    # LISTCHECK_EXE is listcheck-grade.exe here: on a console whose output
    # code page is 852 its UTF-8 usage shows right, and 852 stays.
    start_without_waiting code-page-852
    finish 2
    result_says status 2
    result_says code_page_after 852
    # The usage's last line, which the screen still shows at its end.
    screen | grep -qF "teljesül, 1, ha nem, 2 hibás parancssornál." ||
      fail "the usage is not shown right: $(screen | tail -n 12)"
    ;;
  *)
    fail "no such case"
    ;;
esac

report_result
