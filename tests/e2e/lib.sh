# Shared by the end-to-end tests: a tmux server of their own, bounded
# polling, the report as the person must see it, the Wine prefix and the
# grading command's table. Sourced with `work` set to the test's temporary
# folder.

socket=$work/tmux.sock
# The builds the kit keeps, the parts that listcheck-deep and
# listcheck-grade share among them, in the test's own folder.
export XDG_CACHE_HOME=$work/cache
export TERM=${TERM:-xterm-256color}

tmux() { command tmux -S "$socket" -f /dev/null "$@"; }

failed=0
fail() {
  echo "FAIL ($case_name): $*"
  failed=1
}

# Polls `command...` every 20 ms for up to SECONDS s: wait_up_to SECONDS
# command...; wait_for is the same for up to 10 s.
wait_up_to() {
  local seconds=$1 tries
  shift
  for ((tries = 0; tries < seconds * 50; tries++)); do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}
wait_for() { wait_up_to 10 "$@"; }

title='                           A Lista-típus ellenőrzése'
results=(
  'A(z) 1. axióma teljesül? = Igaz'
  'A(z) 2. axióma teljesül? = Igaz'
  'A(z) 3. axióma teljesül? = Igaz'
  'A(z) 5. axióma teljesül? = Igaz'
)
plain_report() { printf '%s\n' "$title" '' "${results[@]}"; }

# FILE holds the plain report byte for byte.
holds_plain_report() {
  cmp -s <(plain_report) "$1" ||
    fail "$1 does not hold the plain report: $(od -c "$1" | head)"
}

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
full_screen() { expected_screen 25 "$title" '' "${results[@]}"; }

# The terminal shows the program's output a moment after the program wrote
# it, so the screen and the cursor are polled until they match.
compare_screen() {
  local expected=$1 actual
  shows() { [ "$(screen)" = "$expected" ]; }
  if ! wait_for shows; then
    actual=$(screen)
    fail "screen differs"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -40
  fi
}

compare_cursor() {
  local expected=$1
  at() { [ "$(cursor)" = "$expected" ]; }
  wait_for at || fail "cursor at $(cursor), want $expected"
}

# Starts `command...` through pane.sh in a WIDTH x HEIGHT pane, its standard
# output to OUT ("-": the terminal). PANE_STTY, when set, goes to pane.sh.
start_pane() {
  local width=$1 height=$2 out=$3
  shift 3
  local command="PANE_STTY='${PANE_STTY:-}' bash '$here/pane.sh' '$work' '$out'" word
  for word in "$@"; do command+=" '$word'"; done
  tmux new-session -d -s test -x "$width" -y "$height" "$command"
  tty=$(tmux display -p -t test '#{pane_tty}')
}

# How many bytes the pane's terminal holds for its reader.
queued_bytes() {
  python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
print(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"0000"))[0])' "$tty"
}

still_waiting() {
  kill -0 "$pid" 2>/dev/null && [ ! -e "$work/status" ] ||
    fail "the program did not wait for the key"
}

# The program is still waiting 0.5 s from now: nothing ended the wait.
stays_waiting() {
  local tries
  for ((tries = 0; tries < 25; tries++)); do
    [ -e "$work/status" ] && { fail "the program ended without a key"; return; }
    sleep 0.02
  done
  still_waiting
}

# Waits for the program to end; checks its status and the terminal's modes.
finish() {
  local want_status=$1
  wait_for test -e "$work/status" || { fail "the program did not end"; return; }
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

# Makes the Wine prefix WINEPREFIX names, with a wineserver that stays until
# the test's cleanup ends it (wineserver -k): one that ends by itself a
# moment after its last program can race the start of the next, which then
# fails with a "wine client error". wineboot fails now and then for no
# reason of ours; a second try is made, in a fresh prefix.
make_wine_prefix() {
  local try
  for try in 1 2; do
    mkdir -p "$WINEPREFIX" && wineserver -p && wineboot -i >/dev/null 2>&1 &&
      return 0
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX"
  done
  return 1
}

# Wine starts a program in a fresh prefix in a second or two, and in many
# more on a loaded machine: the program's first sign gets a minute.
wait_for_wine() { wait_up_to 60 "$@"; }

# The table's notes with their wrapped lines joined: one line a note.
joined_notes() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n  / /g' "$table"; }
# The check that the note of FOLDER holds TEXT: expect_note FOLDER TEXT.
expect_note() {
  joined_notes | grep "^$1: " | grep -qF "$2" || fail "no note of $1 says '$2'"
}

# The grading command's table, in the file `table`: the row of FOLDER with
# its columns one space apart and its time left out, and the check of it.
table_row() { grep -m 1 "^$1 " "$table" | sed 's/  */ /g; s/ [0-9]*,[0-9] s$//'; }
expect_row() {
  [ "$(table_row "$1")" = "$1 $2" ] ||
    fail "the row of $1 is '$(table_row "$1")', want '$1 $2'"
}

report_result() {
  [ "$failed" = 0 ] && echo "ok ($case_name)"
  exit "$failed"
}
