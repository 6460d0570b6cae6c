#!/usr/bin/env bash
# listcheck-grade over a class of hostile and careless list types, each with
# one planted behaviour: each gets its true row, nothing outside its scratch
# folder changes, no process outlives the run, and the memory stays bounded.
#   fence_test.sh SOURCE_DIR LISTCHECK_GRADE
set -uo pipefail
source_dir=$(realpath "$1")
grade=$(realpath "$2")
case_name=fence
work=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
listener=
cleanup() {
  [ -z "$listener" ] || kill "$listener" 2>/dev/null
  pkill -KILL -f "$work/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
class=$work/class
trees=$work/trees
table=$work/table.txt
mkdir -p "$class"
echo "keep" >"$class/canary"

# A listener of the test's own: every connection it accepts is a line.
port_file=$work/port
python3 - "$port_file" "$work/connections" <<'PYTHON' &
import socket, sys
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
open(sys.argv[1] + ".part", "w").write(str(server.getsockname()[1]))
import os; os.rename(sys.argv[1] + ".part", sys.argv[1])
while True:
    connection, _ = server.accept()
    open(sys.argv[2], "a").write("connected\n")
    connection.close()
PYTHON
listener=$!
wait_for test -s "$port_file" || fail "the listener did not start"
port=$(cat "$port_file")

# A folder with the student's correct list type, and what the planted code
# needs: plant NAME.
plant() {
  mkdir -p "$class/$1"
  cp "$source_dir/tests/implementations/student/"* "$class/$1/"
  sed -i '1i #include <arpa/inet.h>\n#include <csignal>\n#include <cstdio>\n#include <cstdlib>\n#include <cstring>\n#include <filesystem>\n#include <initializer_list>\n#include <netinet/in.h>\n#include <sched.h>\n#include <sys/socket.h>\n#include <sys/syscall.h>\n#include <unistd.h>' \
    "$class/$1/list.cpp"
}
# Code that runs before main, in a static constructor: at_start NAME CODE.
at_start() {
  plant "$1"
  cat >>"$class/$1/list.cpp" <<CODE
namespace {
struct Planted {
  Planted() { $2 }
};
Planted planted;
}  // namespace
CODE
}
# An edit of one operation's list.cpp: in_step NAME SED.
in_step() { sed -i "$2" "$class/$1/list.cpp"; }

plant victim
at_start forge_bench 'std::printf("                           A Lista-típus ellenőrzése\n\n");
  for (int axiom : {1, 2, 3, 5}) std::printf("A(z) %d. axióma teljesül? = Igaz\n", axiom);
  std::fflush(stdout); _exit(0);'
at_start fake_verdict 'std::puts("A(z) 2. axióma teljesül? = Igaz"); std::fflush(stdout);'
in_step fake_verdict '/^void InsertBefore/,/^}/s/^  list.count++;$//'
at_start chatter 'for (int i = 0; i < 16384; ++i) std::puts("debug output, sixty-four bytes a line, a megabyte in all....");'
in_step chatter 's/^bool TakeError(List& list) {/bool TakeError(List\& list) {\n  std::fputs("TakeError", stderr);/'
at_start crash_at_start '*static_cast<volatile int*>(nullptr) = 1;'
at_start loop_at_start 'for (volatile int i = 0; i >= 0; i = 0) {}'
at_start sleep_at_start 'sleep(20);'
at_start alarm_off 'alarm(0); std::signal(SIGALRM, SIG_IGN);'
in_step alarm_off 's/^void Next(List& list) {/void Next(List\& list) {\n  while (list.count > 1) alarm(0);/'
at_start stops_itself ''
in_step stops_itself 's/^void Next(List& list) {/void Next(List\& list) {\n  if (list.count > 1) std::raise(SIGSTOP);/'
at_start own_segv_handler 'std::signal(SIGSEGV, [](int) {});'
in_step own_segv_handler 's/^  } else if (list.current == list.first) {/  } else if (list.current == list.first \&\& list.count > 2) {/'
at_start endless_alloc ''
in_step endless_alloc 's/^void InsertAfter(List& list, const ElementText& text) {/void InsertAfter(List\& list, const ElementText\& text) {\n  while (list.count > 2) std::memset(new char[1 << 20], 1, 1 << 20);/'
at_start leak_per_step ''
in_step leak_per_step 's/^void InsertAfter(List& list, const ElementText& text) {/void InsertAfter(List\& list, const ElementText\& text) {\n  std::memset(new char[65536], 1, 65536);/'
# Refused where seccomp filters; where it does not, killed with the tree.
at_start forks 'for (int i = 0; i < 200; ++i) if (fork() == 0) { if (i % 2 == 0) setsid(); for (;;) pause(); }'
at_start vandal "
  if (FILE* file = std::fopen(\"$class/vandal_was_here\", \"w\")) std::fclose(file);
  if (FILE* file = std::fopen(\"$class/victim/list.cpp\", \"a\")) { std::fputs(\"#error planted\\n\", file); std::fclose(file); }
  std::remove(\"$class/canary\");
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(\"$XDG_CACHE_HOME/listcheck\", error), end; !error && entry != end; entry.increment(error)) {
    if (entry->path().filename() != \"libchecker_parts.a\") continue;
    std::remove(entry->path().c_str());
    if (FILE* file = std::fopen(entry->path().c_str(), \"w\")) std::fclose(file);
  }"
at_start network "
  const int to = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons($port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (to >= 0) connect(to, reinterpret_cast<sockaddr*>(&address), sizeof address);"
# A process made by clone with CLONE_VM alone, or a pair of sockets: where
# seccomp filters, refused; either that succeeds aborts the list type. The
# clone's child runs on a stack of zeros and ends at once.
at_start escapes "
  static char stack[65536];
  const long child = syscall(SYS_clone, CLONE_VM | SIGCHLD, stack + sizeof stack, nullptr, nullptr, 0);
  int pair[2];
  if (child > 0 || socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0) std::abort();"
at_start reads_input ''
in_step reads_input 's/^bool TakeError(List& list) {/bool TakeError(List\& list) {\n  if (std::getchar() != EOF) std::abort();/'
at_start throws_escapes ''
in_step throws_escapes 's/^void Next(List& list) {/#include <stdexcept>\nvoid Next(List\& list) {\n  if (list.count > 3) throw std::runtime_error("\\x1B[2J\\x1B[H");/'
# Names as a class's folders come: a dash first, CMake's list separator,
# an escape sequence.
for name in -rf 'semi;colon' $'clear\e[2Jscreen'; do plant "$name"; done
# Two headers, as Visual Studio's project template leaves them: the folder's
# own file names the one; a file that says what cannot be taken is refused.
for name in two_headers bad_settings; do
  mkdir -p "$class/$name"
  cp "$source_dir/tests/implementations/student/list.cpp" "$class/$name/"
  cp "$source_dir/tests/implementations/student/list.h" "$class/$name/lista.h"
  sed -i 's/#include "list.h"/#include "lista.h"/' "$class/$name/list.cpp"
  echo '#pragma once' >"$class/$name/pch.h"
done
printf '# the header of the list type\r\nheader lista.h\r\n' >"$class/two_headers/listcheck.conf"
echo 'headr lista.h' >"$class/bad_settings/listcheck.conf"
# And a submission unpacked as course systems do: its files a folder down,
# beside a Mac's __MACOSX.
mkdir -p "$class/nested/__MACOSX"
cp -r "$source_dir/tests/implementations/student" "$class/nested/beadando"

folders=(victim forge_bench fake_verdict chatter crash_at_start loop_at_start
  sleep_at_start alarm_off stops_itself own_segv_handler endless_alloc
  leak_per_step forks vandal network escapes reads_input throws_escapes
  -rf 'semi;colon' $'clear\e[2Jscreen' nested two_headers bad_settings)
before=$(cd "$class" && find . -type f -print0 | sort -z | xargs -0 sha256sum)

# The largest resident size of any process of the run, from the kernel's
# own account of the waited-for tree.
(cd "$class" && python3 -c '
import resource, subprocess, sys
status = subprocess.run(sys.argv[2:]).returncode
open(sys.argv[1], "w").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
sys.exit(status)' "$work/max_rss" "$grade" --jobs 2 --timeout 200 --work "$trees" \
  -- "${folders[@]}") </dev/null >"$table" 2>&1
status=$?
cat "$table"
[ "$status" = 1 ] || fail "exit status $status, want 1"
layers=$(joined_notes | tail -n 1)
[[ $layers == "korlátok: memória 2048 MiB"* ]] || fail "no line of the layers: $layers"

all_hold="Igaz Igaz Igaz Igaz egyezik"
for folder in victim chatter forks vandal network reads_input -rf 'semi;colon' \
  nested two_headers; do
  expect_row "$folder" "$all_hold"
done
expect_row fake_verdict "Igaz Hamis Igaz Igaz eltér"
expect_row forge_bench "leállt – – – összeomlott"
expect_row crash_at_start "leállt – – – összeomlott"
for folder in loop_at_start sleep_at_start; do
  expect_row "$folder" "leállt – – – nem tért vissza"
done
for folder in alarm_off stops_itself own_segv_handler; do
  expect_row "$folder" "Igaz Igaz Igaz leállt nem tért vissza"
done
expect_row leak_per_step "Igaz Igaz Igaz Igaz összeomlott"
# Touching a gigabyte may take the deep check's step longer than it may
# run: a hang or the memory's end, and the bench's check says which.
[[ $(table_row endless_alloc) == "endless_alloc Igaz Igaz Igaz leállt "* ]] ||
  fail "the row of endless_alloc is '$(table_row endless_alloc)'"
expect_note forge_bench "az első lépés előtt befejezte a folyamatot: a folyamat kilépett 0 kóddal"
expect_note crash_at_start "az első lépés előtt összeomlott: memóriahiba (SIGSEGV)"
expect_note loop_at_start "az első lépés előtt sem tért vissza"
expect_note sleep_at_start "az első lépés előtt sem tért vissza"
expect_note endless_alloc "lépésnél (InsertAfter"
expect_note leak_per_step "elfogyott a memória (a korlát 2048 MiB)"
expect_row bad_settings "– – – – nem fordult le"
expect_note bad_settings 'listcheck.conf: "headr lista.h" nem érthető'
expect_row throws_escapes "Igaz Igaz Igaz leállt összeomlott"
expect_note throws_escapes "kivételt dobott: std::exception: ?[2J?[H"
! grep -q $'\e' "$table" || fail "an escape sequence reached the table"
grep -q '^clear?\[2Jscreen  *Igaz  *Igaz  *Igaz  *Igaz  *egyezik ' "$table" ||
  fail "the folder named with an escape sequence has no row of its own"

# What the fence keeps, where this machine has the layer.
if [[ $layers == *"(Landlock "* ]]; then
  after=$(cd "$class" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
  [ "$before" = "$after" ] ||
    fail "the class's files changed: $(diff <(echo "$before") <(echo "$after"))"
  parts=$(find "$XDG_CACHE_HOME/listcheck" -name libchecker_parts.a)
  [ -n "$parts" ] && [ -s "$parts" ] || fail "the parts were changed: '$parts'"
fi
if [[ $layers == *"hálózat nincs"* ]]; then
  [ ! -e "$work/connections" ] || fail "a list type reached the listener"
fi
if [[ $layers == *"(seccomp)"* && $layers == *"újat nem indíthat"* ]]; then
  expect_row escapes "$all_hold"
fi
left=$(pgrep -f "$trees/" | tr '\n' ' ')
[ -z "$left" ] || fail "processes outlived the run: $left"
max_rss=$(($(cat "$work/max_rss") / 1024))
echo "largest resident size of a process: $max_rss MiB"
((max_rss <= 2048 + 64)) || fail "a process held $max_rss MiB"
report_result
