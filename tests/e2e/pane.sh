#!/usr/bin/env bash
# Runs inside a tmux pane: fills the screen, notes the terminal's modes, runs
# the command (its standard output to the terminal, or to a file), then notes
# its exit status, the modes again and whatever is left in the terminal's
# input queue. Leaves nothing more on the screen.
#   pane.sh DIR OUT COMMAND...     OUT: "-" for the terminal, or a file
dir=$1 out=$2
shift 2
ulimit -c 0  # SIGQUIT ends listcheck in one test: no core file

for i in $(seq 1 60); do echo "filler line $i: text that the clear must wipe"; done
# PANE_STTY: modes to leave the terminal in before the program starts.
[ -z "${PANE_STTY:-}" ] || stty $PANE_STTY
stty -g >"$dir/modes.before"
if [ "$out" = - ]; then
  sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@"
else
  sh -c 'echo $$ >"$0/pid"; exec "$@"' "$dir" "$@" >"$out"
fi
echo $? >"$dir/status.partial"
stty -g >"$dir/modes.after"
# Up to 0.2 s for bytes still on their way: a key's tail that the program
# did not wait for arrives after it ended.
stty -icanon -echo min 0 time 2
dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \n' >"$dir/leftover"
stty "$(cat "$dir/modes.after")"
mv "$dir/status.partial" "$dir/status"
exec tail -f /dev/null
