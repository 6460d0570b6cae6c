// The console on Windows: the process's console, CONIN$ and CONOUT$,
// whatever standard input and output are.
//
// Text goes out through the console's wide-character write, converted from
// code page 852 by our own table, so the letters show whatever the
// console's code page is. The window is cleared cell by cell in the colours
// the console had when the program started, and every line starts in the
// window's left column, also when the window is scrolled sideways in a
// wider buffer. The output mode is made to process line ends and wrap at
// the last column for the run, whatever a program before left it as. The
// key wait reads input events one at a time and lets only a key press end
// it (input_event.h), with virtual-terminal input off so that a key comes
// as one event; what follows the key closely is read and discarded. Both
// modes are put back at the end, on the ways out that skip the wait
// (Restore), and when the console is closed or Ctrl+Break ends the
// program.
//
// A console with no window at all counts as no console, and so does one
// whose window nobody can see while neither standard stream is a console
// (a native program under mintty without ConPTY, with pipes for its
// streams). A pseudo-console (Windows Terminal, ConPTY) hands the program
// console handles on its standard streams, so the program keeps drawing
// there.

#include "console/console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "console/cp852.h"
#include "console/input_event.h"

namespace console {
namespace {

// ---------------------------------------------------------------------------
// Output: wide text for the console, UTF-8 for the plain report.

template <typename Char>
struct Output {
  HANDLE handle = nullptr;  // nullptr: this destination is not in use
  std::array<Char, 512> buffer{};
  std::size_t used = 0;
};

void Flush(Output<wchar_t>& out) {
  if (out.handle == nullptr || out.used == 0) return;
  DWORD written = 0;
  WriteConsoleW(out.handle, out.buffer.data(), static_cast<DWORD>(out.used),
                &written, nullptr);
  out.used = 0;
}

void Flush(Output<char>& out) {
  if (out.handle == nullptr || out.used == 0) return;
  const char* next = out.buffer.data();
  std::size_t left = out.used;
  while (left > 0) {
    DWORD written = 0;
    if (WriteFile(out.handle, next, static_cast<DWORD>(left), &written,
                  nullptr) == FALSE ||
        written == 0) {
      break;  // a failing output is not an error here
    }
    next += written;
    left -= written;
  }
  out.used = 0;
}

template <typename Char>
void Append(Output<Char>& out, std::basic_string_view<Char> text) {
  if (out.handle == nullptr) return;
  for (const Char c : text) {
    if (out.used == out.buffer.size()) Flush(out);
    out.buffer[out.used++] = c;
  }
}

void AppendConverted(Output<wchar_t>& out, std::string_view cp852) {
  for (const char c : cp852) {
    const wchar_t wide = Utf16Of(c);
    Append(out, std::wstring_view(&wide, 1));
  }
}

void AppendConverted(Output<char>& out, std::string_view cp852) {
  for (const char c : cp852) Append(out, Utf8Of(c));
}

// ---------------------------------------------------------------------------
// Opening: which console, and who gets the plain report.

// Where the key comes from: the console's input events; one byte of
// standard input; a line of it, where mintty without a pseudo-console gives
// the program a pipe that only a line ended by Enter fills; or nowhere, on a
// console without a window, which nobody can type into.
enum class KeyFrom { kConsole, kByte, kLine, kNowhere };

struct Console {
  bool open = false;
  KeyFrom key_from = KeyFrom::kByte;
  HANDLE input = nullptr;  // CONIN$, for KeyFrom::kConsole
  WORD attributes = 0;     // the colours at start, for the clear
  SHORT window_left = 0;   // the window's left column in the buffer
  Output<wchar_t> screen;  // CONOUT$
  Output<char> plain;      // standard output, when it is not the console
};

Console the_console;

// The modes to put back, for the control handler's thread too. A mode is
// put back only while `*_changed` says it was changed.
HANDLE restore_output = nullptr;
DWORD restore_output_mode = 0;
volatile LONG output_changed = 0;
HANDLE restore_input = nullptr;
DWORD restore_input_mode = 0;
volatile LONG input_changed = 0;

void RestoreOutputMode() {
  if (InterlockedExchange(&output_changed, 0) != 0) {
    SetConsoleMode(restore_output, restore_output_mode);
  }
}

void RestoreInputMode() {
  if (InterlockedExchange(&input_changed, 0) != 0) {
    SetConsoleMode(restore_input, restore_input_mode);
  }
}

// Runs on its own thread when the console is closed or Ctrl+Break is
// pressed; the default handler then ends the process. Log-off and shutdown
// are not told to a program that loads USER32, as this one does; the
// console goes with the session then.
BOOL WINAPI RestoreModesAndEnd(DWORD) {
  RestoreInputMode();
  RestoreOutputMode();
  return FALSE;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

HANDLE OpenConsoleFile(const wchar_t* name) {
  HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// How the console stands to the user. A console with no window at all
// (none attached, or one made with CREATE_NO_WINDOW, as a launcher or an
// editor's "run" button may make it) is out of everyone's reach,
// whatever the standard streams are. A pseudo-console (Windows Terminal,
// ConPTY, ssh) always has a window, hidden by design, and hands the program
// console handles on its standard streams; Windows 10 1809 gives it a
// handle that is not a window at all, which counts as a hidden one.
enum class Sight { kSeen, kHidden, kNoWindow };

Sight SightOfConsole() {
  const HWND window = GetConsoleWindow();
  if (window == nullptr) return Sight::kNoWindow;
  if (IsWindowVisible(window) != FALSE ||
      IsConsole(GetStdHandle(STD_INPUT_HANDLE)) ||
      IsConsole(GetStdHandle(STD_OUTPUT_HANDLE))) {
    return Sight::kSeen;
  }
  return Sight::kHidden;
}

// mintty (Git Bash, Cygwin) without a pseudo-console gives a native program
// a pipe named \msys-<hex>-pty<N>-from-master (or cygwin-...) for input.
bool IsMinttyInput(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_PIPE) return false;
  struct {
    FILE_NAME_INFO info;
    // cppcheck-suppress unusedStructMember ; room for the name's rest
    std::array<wchar_t, MAX_PATH> rest;
  } name{};
  if (GetFileInformationByHandleEx(handle, FileNameInfo, &name, sizeof name) ==
      FALSE) {
    return false;
  }
  const std::wstring_view path(
      name.info.FileName,
      std::min<std::size_t>(name.info.FileNameLength / sizeof(wchar_t),
                            MAX_PATH));
  return (path.starts_with(L"\\msys-") || path.starts_with(L"\\cygwin-")) &&
         path.find(L"-pty") != std::wstring_view::npos &&
         path.ends_with(L"-from-master");
}

// Line ends are processed and text wraps at the last column, for the run.
void SetOutputMode(HANDLE output) {
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode) == FALSE) return;
  restore_output = output;
  restore_output_mode = mode;
  InterlockedExchange(&output_changed, 1);
  SetConsoleMode(output,
                 mode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
}

Console& TheConsole() {
  Console& console = the_console;
  if (console.open) return console;
  console.open = true;
  const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  switch (SightOfConsole()) {
    case Sight::kSeen:
      console.input = OpenConsoleFile(L"CONIN$");
      console.screen.handle = OpenConsoleFile(L"CONOUT$");
      if (console.input != nullptr) console.key_from = KeyFrom::kConsole;
      break;
    case Sight::kHidden:
      if (IsMinttyInput(standard_input)) console.key_from = KeyFrom::kLine;
      break;
    case Sight::kNoWindow:
      if (IsConsole(standard_input)) console.key_from = KeyFrom::kNowhere;
      break;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console.screen.handle != nullptr &&
      GetConsoleScreenBufferInfo(console.screen.handle, &info) != FALSE) {
    console.attributes = info.wAttributes;
    SetConsoleCtrlHandler(RestoreModesAndEnd, TRUE);
    SetOutputMode(console.screen.handle);
  } else {
    console.screen.handle = nullptr;
  }
  const HANDLE standard_output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (console.screen.handle == nullptr || !IsConsole(standard_output)) {
    if (standard_output != INVALID_HANDLE_VALUE) {
      console.plain.handle = standard_output;
    }
  }
  return console;
}

// ---------------------------------------------------------------------------
// The key wait.

// Whether the desktop tells which keys are down: not in a window station
// without a display, such as an ssh session's, where GetAsyncKeyState
// answers "up" for every key.
bool DesktopKnowsKeys() {
  USEROBJECTFLAGS flags{};
  return GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags,
                                   sizeof flags, nullptr) != FALSE &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool IsDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// The event as the wait's rule reads it, `milliseconds` after the wait
// began.
InputEvent ToInputEvent(const INPUT_RECORD& record, bool desktop_knows_keys,
                        std::uint32_t milliseconds) {
  InputEvent event;
  event.milliseconds = milliseconds;
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const DWORD state = key.dwControlKeyState;
      event.kind = InputKind::kKey;
      event.key_down = key.bKeyDown != FALSE;
      event.virtual_key = key.wVirtualKeyCode;
      event.character = static_cast<char16_t>(key.uChar.UnicodeChar);
      // AltGr comes as left Ctrl with right Alt; it is no Ctrl here.
      event.ctrl = (state & RIGHT_CTRL_PRESSED) != 0 ||
                   ((state & LEFT_CTRL_PRESSED) != 0 &&
                    (state & RIGHT_ALT_PRESSED) == 0);
      if (desktop_knows_keys) {
        event.now =
            IsDown(key.wVirtualKeyCode) ? KeyState::kDown : KeyState::kUp;
      }
      break;
    }
    case MOUSE_EVENT:
      event.kind = InputKind::kMouse;
      break;
    case WINDOW_BUFFER_SIZE_EVENT:
      event.kind = InputKind::kWindowSize;
      break;
    case MENU_EVENT:
      event.kind = InputKind::kMenu;
      break;
    case FOCUS_EVENT:
      event.kind = InputKind::kFocus;
      break;
    default:
      break;
  }
  return event;
}

// The keyboard's repeat delay: 0 to 3 stand for 250 ms to 1 s.
std::uint32_t RepeatDelayMilliseconds() {
  int setting = 1;
  if (SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &setting, 0) == FALSE ||
      setting < 0 || setting > 3) {
    setting = 3;  // unknown: the longest
  }
  return static_cast<std::uint32_t>(250 * (setting + 1));
}

// After the key that ended the wait, events are read and dropped until that
// key is released and the input has been quiet for kQuietMilliseconds, for
// kLongestDrainMilliseconds at most: a key held as the program ends goes on
// repeating, and a pseudo-console delivers a long paste in chunks, both
// after the flush that follows.
constexpr DWORD kQuietMilliseconds = 100;
constexpr ULONGLONG kLongestDrainMilliseconds = 500;

void DropUntilReleasedAndQuiet(HANDLE input, WORD key) {
  const ULONGLONG deadline = GetTickCount64() + kLongestDrainMilliseconds;
  bool released = false;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    const auto left = static_cast<DWORD>(deadline - now);
    if (WaitForSingleObject(input, released ? std::min(left, kQuietMilliseconds)
                                            : left) != WAIT_OBJECT_0) {
      return;
    }
    std::array<INPUT_RECORD, 64> records{};
    DWORD read = 0;
    if (ReadConsoleInputW(input, records.data(),
                          static_cast<DWORD>(records.size()), &read) == FALSE) {
      return;
    }
    for (DWORD i = 0; i < read; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == KEY_EVENT &&
          record.Event.KeyEvent.bKeyDown == FALSE &&
          record.Event.KeyEvent.wVirtualKeyCode == key) {
        released = true;
      }
    }
  }
}

// The keys down as the wait begins, such as the Enter that started the
// program, still held: their repeats are no key press.
KeyWait StartWaitWithHeldKeys() {
  std::array<std::uint16_t, 256> down{};
  std::size_t count = 0;
  for (int key = 1; key < 256; ++key) {
    if (IsDown(key)) down[count++] = static_cast<std::uint16_t>(key);
  }
  return StartKeyWait(std::span<const std::uint16_t>(down.data(), count),
                      RepeatDelayMilliseconds());
}

void WaitForKeyInConsole(HANDLE input) {
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode) != FALSE) {
    restore_input = input;
    restore_input_mode = mode;
    InterlockedExchange(&input_changed, 1);
    DWORD raw = mode;
    raw &= ~DWORD{ENABLE_LINE_INPUT};              // no Enter needed
    raw &= ~DWORD{ENABLE_ECHO_INPUT};              // the key is not shown
    raw &= ~DWORD{ENABLE_PROCESSED_INPUT};         // Ctrl+C is a key
    raw &= ~DWORD{ENABLE_MOUSE_INPUT};             // ask for no mouse
    raw &= ~DWORD{ENABLE_WINDOW_INPUT};            // nor window events
    raw &= ~DWORD{ENABLE_VIRTUAL_TERMINAL_INPUT};  // a key as one event
    SetConsoleMode(input, raw);
  }
  const bool desktop_knows_keys = DesktopKnowsKeys();
  const ULONGLONG began = GetTickCount64();
  KeyWait wait = StartWaitWithHeldKeys();
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (ReadConsoleInputW(input, &record, 1, &read) == FALSE) break;
    const auto elapsed = static_cast<std::uint32_t>(std::min<ULONGLONG>(
        GetTickCount64() - began, std::numeric_limits<std::uint32_t>::max()));
    if (read == 1 &&
        EndsKeyWait(wait, ToInputEvent(record, desktop_knows_keys, elapsed))) {
      DropUntilReleasedAndQuiet(input, record.Event.KeyEvent.wVirtualKeyCode);
      break;
    }
  }
  // What is queued still (an IME's result, the rest of a paste): for no one.
  FlushConsoleInputBuffer(input);
  RestoreInputMode();
}

// Reads one line of `input` and drops it: the key of a pipe that only a
// line ended by Enter fills, so that none of that line reaches the shell.
void ReadLine(HANDLE input) {
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(input, &byte, 1, &read, nullptr) != FALSE && read == 1 &&
         byte != '\n') {
  }
}

}  // namespace

void ClearWindow() {
  Console& console = TheConsole();
  HANDLE output = console.screen.handle;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (output == nullptr || GetConsoleScreenBufferInfo(output, &info) == FALSE) {
    return;
  }
  Flush(console.screen);
  const SMALL_RECT window = info.srWindow;
  const int columns = window.Right - window.Left + 1;
  const auto width = static_cast<DWORD>(columns);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD start{window.Left, row};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', width, start, &done);
    FillConsoleOutputAttribute(output, console.attributes, width, start, &done);
  }
  SetConsoleCursorPosition(output, COORD{window.Left, window.Top});
  console.window_left = window.Left;
}

void Write(std::string_view text) {
  Console& console = TheConsole();
  AppendConverted(console.screen, text);
  AppendConverted(console.plain, text);
}

void EndLine() {
  Console& console = TheConsole();
  Append(console.screen, std::wstring_view(L"\r\n"));
  Append(console.plain, std::string_view("\n"));
  Flush(console.screen);
  Flush(console.plain);
  // A line end returns to the buffer's first column; with the window
  // scrolled sideways, the line starts in the window's first column.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (console.window_left > 0 &&
      GetConsoleScreenBufferInfo(console.screen.handle, &info) != FALSE) {
    SetConsoleCursorPosition(
        console.screen.handle,
        COORD{console.window_left, info.dwCursorPosition.Y});
  }
}

void WaitForKey() {
  Console& console = TheConsole();
  Flush(console.screen);
  Flush(console.plain);
  const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  switch (console.key_from) {
    case KeyFrom::kConsole:
      WaitForKeyInConsole(console.input);
      break;
    case KeyFrom::kByte: {
      char byte = 0;
      DWORD read = 0;
      ReadFile(standard_input, &byte, 1, &read, nullptr);
      break;
    }
    case KeyFrom::kLine:
      ReadLine(standard_input);
      break;
    case KeyFrom::kNowhere:
      break;
  }
  Restore();  // the wait is the run's last use of the console
}

void Restore() {
  RestoreInputMode();
  RestoreOutputMode();
  SetConsoleCtrlHandler(RestoreModesAndEnd, FALSE);
}

void WriteErrorLine(std::string_view line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(error)) {
    Output<wchar_t> out;
    out.handle = error;
    AppendConverted(out, line);
    Append(out, std::wstring_view(L"\r\n"));
    Flush(out);
  } else if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    Output<char> out;
    out.handle = error;
    AppendConverted(out, line);
    Append(out, std::string_view("\n"));
    Flush(out);
  }
}

}  // namespace console
