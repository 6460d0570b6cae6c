// A helper of the Windows end-to-end tests, run under Wine: leaves the
// console's modes as a program before might have, runs listcheck.exe, and
// notes the input mode while the program waits for its key and, afterwards,
// the modes and the key presses left in the console's input for the next
// reader.
//   console_helper MODE RESULT PROGRAM
// MODE: "plain", "clear-output-mode" (no processed output, no wrapping) or
// "vt-input" (virtual-terminal input on). RESULT gets one line of
// name=value pairs; the exit status is the program's.

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>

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
  }
  const DWORD output_before = ModeOf(output);
  const DWORD input_before = ModeOf(input);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessA(argv[3], nullptr, nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &process) == FALSE) {
    return 3;
  }
  // The console's input mode is the console's, not the process's: while
  // the program waits for its key (no line input), its mode shows here.
  DWORD input_during_wait = 0;
  while (WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
    const DWORD mode = ModeOf(input);
    if ((mode & ENABLE_LINE_INPUT) == 0) input_during_wait = mode;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);

  std::FILE* result = std::fopen(argv[2], "wb");
  if (result == nullptr) return 4;
  std::fprintf(result,
               "status=%lu output_before=%lx output_after=%lx "
               "input_before=%lx input_during_wait=%lx input_after=%lx "
               "pending_presses=%lu\n",
               status, output_before, ModeOf(output), input_before,
               input_during_wait, ModeOf(input), PendingKeyPresses(input));
  std::fclose(result);
  return static_cast<int>(status);
}
