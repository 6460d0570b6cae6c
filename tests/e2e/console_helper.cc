// A helper of the Windows end-to-end tests, run under Wine: leaves the
// console's modes as a program before might have, runs listcheck.exe, and
// notes the input mode while the program waits for its key and, afterwards,
// the modes and the key presses left in the console's input for the next
// reader.
//   console_helper MODE RESULT PROGRAM
// MODE: "plain", "clear-output-mode" (no processed output, no wrapping),
// "vt-input" (virtual-terminal input on), "paste-in-chunks" (once the
// program waits, a paste arrives in two chunks 50 ms apart), "no-window"
// (the program runs on a console of its own without a window, with console
// handles for its standard streams) or "mintty-pipe" (standard input is a
// pipe named as mintty names it, holding two lines; standard output is the
// file RESULT.report) or "code-page-852" (the console's output code page
// is 852, a Hungarian console's). RESULT gets one line of name=value pairs,
// among them left_in_pipe, the bytes of the pipe nobody read, and
// code_page_after, the console's output code page after the program; the
// exit status is the program's.

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

HANDLE OpenConsoleFile(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

DWORD ModeOf(HANDLE handle) {
  DWORD mode = 0;
  GetConsoleMode(handle, &mode);
  return mode;
}

DWORD PendingKeyPresses(HANDLE input) {
  std::array<INPUT_RECORD, 256> records{};
  DWORD read = 0;
  PeekConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()),
                    &read);
  DWORD presses = 0;
  for (DWORD i = 0; i < read; ++i) {
    if (records[i].EventType == KEY_EVENT &&
        records[i].Event.KeyEvent.bKeyDown != FALSE) {
      ++presses;
    }
  }
  return presses;
}

// The key events of typing `text`, one press and one release per letter.
void TypeIntoConsole(HANDLE input, const char* text) {
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  for (const char* c = text; *c != '\0' && count + 2 <= records.size(); ++c) {
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD& record = records[count++];
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode =
          static_cast<WORD>(VkKeyScanA(*c) & 0xFF);
      record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(*c);
    }
  }
  DWORD written = 0;
  WriteConsoleInputW(input, records.data(), count, &written);
}

// A pipe named as mintty names the one it gives a native program for
// input, with two lines in it; `reader` gets its inheritable read end. The
// write end stays open until the helper ends, so that what the program
// leaves stays in the pipe.
void MinttyPipe(HANDLE& reader) {
  const char* name = "\\\\.\\pipe\\msys-1888ae32e00d56aa-pty0-from-master";
  const HANDLE server =
      CreateNamedPipeA(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                       1, 4096, 4096, 0, nullptr);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  reader =
      CreateFileA(name, GENERIC_READ, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  const char lines[] = "x and the rest of the line\nnext line\n";
  DWORD written = 0;
  WriteFile(server, lines, sizeof lines - 1, &written, nullptr);
}

DWORD BytesLeft(HANDLE pipe) {
  DWORD left = 0;
  PeekNamedPipe(pipe, nullptr, 0, nullptr, &left, nullptr);
  return left;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const HANDLE output = OpenConsoleFile(L"CONOUT$");
  const HANDLE input = OpenConsoleFile(L"CONIN$");
  if (std::strcmp(argv[1], "clear-output-mode") == 0) {
    SetConsoleMode(output, ModeOf(output) & ~DWORD{ENABLE_PROCESSED_OUTPUT |
                                                   ENABLE_WRAP_AT_EOL_OUTPUT});
  } else if (std::strcmp(argv[1], "vt-input") == 0) {
    SetConsoleMode(input, ModeOf(input) | ENABLE_VIRTUAL_TERMINAL_INPUT);
  } else if (std::strcmp(argv[1], "code-page-852") == 0) {
    SetConsoleOutputCP(852);
  }
  const DWORD output_before = ModeOf(output);
  const DWORD input_before = ModeOf(input);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  DWORD flags = 0;
  HANDLE pipe_reader = nullptr;
  std::string report_path = std::string(argv[2]) + ".report";
  if (std::strcmp(argv[1], "no-window") == 0) {
    flags = CREATE_NO_WINDOW;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  } else if (std::strcmp(argv[1], "mintty-pipe") == 0) {
    MinttyPipe(pipe_reader);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = pipe_reader;
    startup.hStdOutput = CreateFileA(report_path.c_str(), GENERIC_WRITE, 0,
                                     &inherit, CREATE_ALWAYS, 0, nullptr);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (CreateProcessA(argv[3], nullptr, nullptr, nullptr, TRUE, flags, nullptr,
                     nullptr, &startup, &process) == FALSE) {
    return 3;
  }
  const bool paste_in_chunks = std::strcmp(argv[1], "paste-in-chunks") == 0;
  bool pasted = false;
  // The console's input mode is the console's, not the process's: while
  // the program waits for its key (no line input), its mode shows here.
  DWORD input_during_wait = 0;
  while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
    const DWORD mode = ModeOf(input);
    if ((mode & ENABLE_LINE_INPUT) == 0) {
      input_during_wait = mode;
      if (paste_in_chunks && !pasted) {
        pasted = true;
        TypeIntoConsole(input, "echo pa");
        Sleep(50);
        TypeIntoConsole(input, "sted\r");
      }
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);

  std::FILE* result = std::fopen(argv[2], "wb");
  if (result == nullptr) return 4;
  std::fprintf(result,
               "status=%lu output_before=%lx output_after=%lx "
               "input_before=%lx input_during_wait=%lx input_after=%lx "
               "pending_presses=%lu left_in_pipe=%lu code_page_after=%u\n",
               status, output_before, ModeOf(output), input_before,
               input_during_wait, ModeOf(input), PendingKeyPresses(input),
               pipe_reader != nullptr ? BytesLeft(pipe_reader) : 0UL,
               GetConsoleOutputCP());
  std::fclose(result);
  return static_cast<int>(status);
}
