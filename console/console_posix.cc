// The console on POSIX terminals: termios for the key wait (key_reader.h
// reads the key), sigaction so that a signal never leaves the terminal raw.
//
// Assumptions about the terminal, safe for every terminal in use today: it
// understands the VT100/ECMA-48 sequences CUP (cursor home) and ED (erase in
// display), wraps after its last column and scrolls at its bottom line by
// itself, and shows UTF-8. Nothing else is asked of it: no colours, no
// alternate screen, no mouse or key reports, so the report stays on screen
// when the program ends and no event but a key sends bytes. SIGPIPE is
// ignored from the first call on: a closed reader must not end the run.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT during the wait restore the terminal,
// then end the program as they would have.

#include "console/console.h"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/cp852.h"
#include "console/key_reader.h"

namespace console {
namespace {

// ---------------------------------------------------------------------------
// Output: one buffer per destination, sent out at every line end.

constexpr std::string_view kCursorHomeAndErase = "\x1b[H\x1b[2J";
// Carriage return too: the terminal's output modes may not add it.
constexpr std::string_view kScreenLineEnd = "\r\n";
constexpr std::string_view kPlainLineEnd = "\n";

// Writes all of `bytes` to `fd`; a failing console is not an error here.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

struct Output {
  int fd = -1;  // -1: this destination is not in use
  std::array<char, 512> buffer{};
  std::size_t used = 0;
};

void Flush(Output& out) {
  if (out.used == 0) return;
  WriteAll(out.fd, std::string_view(out.buffer.data(), out.used));
  out.used = 0;
}

void Append(Output& out, std::string_view bytes) {
  if (out.fd < 0) return;
  if (out.used + bytes.size() > out.buffer.size()) Flush(out);
  if (bytes.size() > out.buffer.size()) {
    WriteAll(out.fd, bytes);
    return;
  }
  std::memcpy(out.buffer.data() + out.used, bytes.data(), bytes.size());
  out.used += bytes.size();
}

// ASCII runs go out as they are; only the letters beyond need the table.
void AppendConverted(Output& out, std::string_view cp852) {
  if (out.fd < 0) return;
  while (!cp852.empty()) {
    const char* const beyond_ascii = std::ranges::find_if(
        cp852, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const auto ascii = static_cast<std::size_t>(beyond_ascii - cp852.begin());
    Append(out, std::string_view(cp852.data(), ascii));
    if (ascii == cp852.size()) return;
    Append(out, Utf8Of(cp852[ascii]));
    cp852.remove_prefix(ascii + 1);
  }
}

// ---------------------------------------------------------------------------
// Opening: which terminal is the console, and who gets the plain report.
// The controlling terminal is the screen and the keyboard. Without one, a
// terminal on standard output is the screen and one on standard input the
// keyboard; standard output that is not a terminal gets the plain report,
// and standard input that is not one gives one byte for the key.

struct Console {
  bool open = false;
  Output screen;      // the terminal the report is drawn on
  Output plain;       // standard output, when it is not that terminal
  int keyboard = -1;  // the terminal the key is read from; -1: none
};

bool IsControllingTerminal(int fd) {
  return ::isatty(fd) == 1 && ::tcgetsid(fd) == ::getsid(0);
}

// The program's one console, opened by its first use. Constant-initialised,
// so that no start-up code or guard is needed for it.
constinit Console the_console;

Console& TheConsole() {
  Console& console = the_console;
  if (console.open) return console;
  console.open = true;
  // A closed reader of standard output must not end the run.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    console.screen.fd = tty;
    console.keyboard = tty;
    if (!IsControllingTerminal(STDOUT_FILENO)) console.plain.fd = STDOUT_FILENO;
    return console;
  }
  // No controlling terminal (setsid, a job runner's session of its own): a
  // terminal on the standard streams is the screen or the keyboard even so.
  if (::isatty(STDOUT_FILENO) == 1) {
    console.screen.fd = STDOUT_FILENO;
  } else {
    console.plain.fd = STDOUT_FILENO;
  }
  if (::isatty(STDIN_FILENO) == 1) console.keyboard = STDIN_FILENO;
  return console;
}

// ---------------------------------------------------------------------------
// The key wait: raw mode, restored on every way out.

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP,
                                               SIGQUIT};

// What a signal handler needs to put the terminal back.
int restore_fd = -1;
struct termios restore_modes;
volatile sig_atomic_t raw_mode_on = 0;

extern "C" void RestoreTerminalAndEnd(int signal_number) {
  if (raw_mode_on != 0) ::tcsetattr(restore_fd, TCSANOW, &restore_modes);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  ::sigaction(signal_number, &default_action, nullptr);
  // Delivered when the handler returns, so the program ends by this signal
  // as it would have without us.
  static_cast<void>(::raise(signal_number));
}

struct SavedSignals {
  std::array<struct sigaction, kEndingSignals.size()> actions;
};

SavedSignals CatchEndingSignals() {
  SavedSignals saved;
  struct sigaction catcher {};
  catcher.sa_handler = RestoreTerminalAndEnd;
  ::sigemptyset(&catcher.sa_mask);
  for (const int signal_number : kEndingSignals) {
    ::sigaddset(&catcher.sa_mask, signal_number);
  }
  catcher.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &saved.actions[i]);
    // A signal ignored by whoever started us stays ignored.
    if (saved.actions[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kEndingSignals[i], &catcher, nullptr);
  }
  return saved;
}

void RestoreSignals(const SavedSignals& saved) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &saved.actions[i], nullptr);
  }
}

void WaitForKeyOnTerminal(int fd) {
  struct termios modes;
  if (::tcgetattr(fd, &modes) != 0) {
    ReadOneKey(fd);
    return;
  }
  struct termios raw = modes;
  raw.c_lflag &= ~tcflag_t{ICANON};  // bytes as they come, no Enter
  raw.c_lflag &= ~tcflag_t{ECHO};    // the key is not shown
  raw.c_lflag &= ~tcflag_t{ISIG};    // Ctrl+C, Ctrl+Z, Ctrl+\ are keys
  raw.c_lflag &= ~tcflag_t{IEXTEN};  // Ctrl+V, Ctrl+O are keys
  raw.c_iflag &= ~tcflag_t{IXON};    // Ctrl+S, Ctrl+Q are keys
  raw.c_cc[VMIN] = 1;                // a read waits for a byte
  raw.c_cc[VTIME] = 0;               // for as long as it takes

  restore_fd = fd;
  restore_modes = modes;
  const SavedSignals saved = CatchEndingSignals();
  raw_mode_on = 1;
  ::tcsetattr(fd, TCSANOW, &raw);
  ReadOneKey(fd);
  // What follows the key closely (the rest of a paste, also one that comes
  // in chunks, a held key's repeats) is read and dropped, and TCSAFLUSH
  // drops what is still queued as the modes go back: none of it reaches
  // the shell.
  DropUntilQuiet(fd);
  ::tcsetattr(fd, TCSAFLUSH, &modes);
  raw_mode_on = 0;
  RestoreSignals(saved);
}

}  // namespace

void ClearWindow() {
  Console& console = TheConsole();
  Append(console.screen, kCursorHomeAndErase);
}

void Write(std::string_view text) {
  Console& console = TheConsole();
  AppendConverted(console.screen, text);
  AppendConverted(console.plain, text);
}

void EndLine() {
  Console& console = TheConsole();
  Append(console.screen, kScreenLineEnd);
  Append(console.plain, kPlainLineEnd);
  Flush(console.screen);
  Flush(console.plain);
}

void WaitForKey() {
  Console& console = TheConsole();
  Flush(console.screen);
  Flush(console.plain);
  if (console.keyboard >= 0) {
    WaitForKeyOnTerminal(console.keyboard);
  } else {
    char byte;
    static_cast<void>(ReadOneByte(STDIN_FILENO, byte));
  }
}

// The terminal's modes change only during the key wait, which puts them
// back on every way out; nothing is left to restore before or after it.
void Restore() {
  if (raw_mode_on != 0) {
    ::tcsetattr(restore_fd, TCSANOW, &restore_modes);
    raw_mode_on = 0;
  }
}

void WriteErrorLine(std::string_view line) {
  Output error;
  error.fd = STDERR_FILENO;
  AppendConverted(error, line);
  Append(error, kPlainLineEnd);
  Flush(error);
}

}  // namespace console
