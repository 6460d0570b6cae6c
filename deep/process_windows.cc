// The child process on Windows: this program started anew with
// kServeArgument, its standard input and output the two pipes, its
// standard error a temporary file that the parent reads after the end.
// The replies come through a named pipe that the parent reads overlapped,
// so that a read waits with a limit instead of polling: a poll's Sleep(1)
// lasts a timer tick (15.6 ms by default), and a shrink waits for a reply
// after every step of thousands of programs.

#include "deep/process.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace deep {
namespace {

constexpr std::size_t kKeptOutput = std::size_t{64} * 1024;
constexpr DWORD kPipeBytes = 1 << 16;

// process.h keeps handles as integers, to stay free of <windows.h>.
HANDLE Handle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);  // NOLINT(performance-no-int-to-ptr)
}
std::intptr_t Value(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

void Close(std::intptr_t& value) {
  if (value != -1) CloseHandle(Handle(value));
  value = -1;
}

std::string ExceptionWords(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "memóriahiba (hozzáférési hiba, 0xC0000005)";
    case EXCEPTION_STACK_OVERFLOW:
      return "veremtúlcsordulás (0xC00000FD)";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "aritmetikai hiba, osztás nullával (0xC0000094)";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "érvénytelen utasítás (0xC000001D)";
    case 0xC0000409:  // STATUS_STACK_BUFFER_OVERRUN, also what abort gives
      return "a program megszakította magát (0xC0000409)";
    default: {
      std::array<char, 16> hex{};
      static_cast<void>(std::snprintf(hex.data(), hex.size(), "0x%08lX",
                                      static_cast<unsigned long>(code)));
      return "a(z) " + std::string(hex.data()) + " kivétel";
    }
  }
}

// A crash in the implementation ends the child at once with the
// exception's code, before the system can start a debugger or an error
// report that would hold it open until the step's limit.
LONG WINAPI EndOnException(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(),
                   exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

Started StartChild(ChildProcess& child, Channel& /*serving*/) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE to_child_read = nullptr;
  HANDLE to_child_write = nullptr;
  HANDLE from_child_read = nullptr;
  HANDLE from_child_write = nullptr;
  if (CreatePipe(&to_child_read, &to_child_write, &inherited, 1 << 16) ==
      FALSE) {
    return Started::kFailed;
  }
  // One instance, on this machine only, and the first of its name: no
  // other process can stand in for either end.
  static unsigned pipes = 0;
  const std::wstring pipe_name = L"\\\\.\\pipe\\listcheck-deep-" +
                                 std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount64()) + L"-" +
                                 std::to_wstring(++pipes);
  from_child_read =
      CreateNamedPipeW(pipe_name.c_str(),
                       PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                           FILE_FLAG_FIRST_PIPE_INSTANCE,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                           PIPE_REJECT_REMOTE_CLIENTS,
                       1, 0, kPipeBytes, 0, nullptr);
  if (from_child_read != INVALID_HANDLE_VALUE) {
    from_child_write = CreateFileW(pipe_name.c_str(), GENERIC_WRITE, 0,
                                   &inherited, OPEN_EXISTING, 0, nullptr);
  }
  if (from_child_read == INVALID_HANDLE_VALUE ||
      from_child_write == INVALID_HANDLE_VALUE) {
    if (from_child_read != INVALID_HANDLE_VALUE) CloseHandle(from_child_read);
    CloseHandle(to_child_read);
    CloseHandle(to_child_write);
    return Started::kFailed;
  }
  SetHandleInformation(to_child_write, HANDLE_FLAG_INHERIT, 0);

  std::array<wchar_t, MAX_PATH> folder{};
  std::array<wchar_t, MAX_PATH> name{};
  HANDLE output = INVALID_HANDLE_VALUE;
  if (GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) != 0 &&
      GetTempFileNameW(folder.data(), L"lcd", 0, name.data()) != 0) {
    output = CreateFileW(name.data(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inherited, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                         nullptr);
  }

  std::vector<wchar_t> program(32768);
  GetModuleFileNameW(nullptr, program.data(),
                     static_cast<DWORD>(program.size()));
  std::wstring command =
      L"\"" + std::wstring(program.data()) + L"\" " +
      std::wstring(kServeArgument.begin(), kServeArgument.end());

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = to_child_read;
  startup.hStdOutput = from_child_write;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  // No error box for a crash: the child just ends, and the parent says so.
  const UINT modes =
      SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const BOOL started =
      CreateProcessW(program.data(), command.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  SetErrorMode(modes);
  CloseHandle(to_child_read);
  CloseHandle(from_child_write);
  if (started == FALSE) {
    CloseHandle(to_child_write);
    CloseHandle(from_child_read);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return Started::kFailed;
  }
  CloseHandle(process.hThread);
  child.id = Value(process.hProcess);
  child.channel = Channel{Value(from_child_read), Value(to_child_write)};
  child.output = output == INVALID_HANDLE_VALUE ? -1 : Value(output);
  child.running = true;
  return Started::kParent;
}

Channel ServingChannel() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnException);
  // Room for the filter to run after a stack overflow.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
  // The replies keep a handle of their own: the C runtime's standard
  // output is about to close the one it holds.
  HANDLE replies = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE),
                      GetCurrentProcess(), &replies, 0, FALSE,
                      DUPLICATE_SAME_ACCESS) == FALSE) {
    std::_Exit(2);
  }
  // What the implementation writes on standard output goes with its errors.
  static_cast<void>(std::fflush(stdout));
  if (_dup2(_fileno(stderr), _fileno(stdout)) != 0) {
    static_cast<void>(std::freopen("NUL", "w", stdout));
  }
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  return Channel{Value(GetStdHandle(STD_INPUT_HANDLE)), Value(replies)};
}

bool SendAll(const Channel& channel, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (WriteFile(Handle(channel.write), bytes.data(), chunk, &written,
                  nullptr) == FALSE ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms) {
  const HANDLE pipe = Handle(channel.read);
  if (timeout_ms < 0) {
    // The child's requests: an anonymous pipe, read as it comes.
    while (size > 0) {
      DWORD got = 0;
      const DWORD chunk =
          static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
      if (ReadFile(pipe, data, chunk, &got, nullptr) == FALSE || got == 0) {
        return Received::kClosed;
      }
      data += got;
      size -= got;
    }
    return Received::kAll;
  }
  // The parent's replies: the overlapped end of the named pipe.
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return Received::kClosed;
  Received received = Received::kAll;
  while (size > 0) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    const DWORD chunk =
        static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    if (ReadFile(pipe, data, chunk, nullptr, &overlapped) == FALSE) {
      if (GetLastError() != ERROR_IO_PENDING) {
        received = Received::kClosed;
        break;
      }
      if (WaitForSingleObject(event, static_cast<DWORD>(timeout_ms)) !=
          WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
      }
    }
    // Also after a cancel: a read that completed meanwhile keeps its bytes.
    DWORD got = 0;
    if (GetOverlappedResult(pipe, &overlapped, &got, TRUE) == FALSE) {
      received = GetLastError() == ERROR_OPERATION_ABORTED ? Received::kTimedOut
                                                           : Received::kClosed;
      break;
    }
    if (got == 0) {
      received = Received::kClosed;
      break;
    }
    data += got;
    size -= got;
  }
  CloseHandle(event);
  return received;
}

// No sanitizer runs in a Windows build (LISTCHECK_SANITIZE takes GCC's and
// Clang's options on POSIX), so no report is ever under way when a step
// runs out of time; the output is read once the child has ended.
std::string OutputSoFar(const ChildProcess&) { return {}; }

bool AwaitEnd(const ChildProcess& child, int timeout_ms) {
  return !child.running ||
         WaitForSingleObject(Handle(child.id),
                             static_cast<DWORD>(timeout_ms)) == WAIT_OBJECT_0;
}

Ending EndChild(ChildProcess& child, bool kill) {
  Ending ending;
  if (!child.running) return ending;
  Close(child.channel.write);
  if (kill) TerminateProcess(Handle(child.id), 0xC000013A);
  WaitForSingleObject(Handle(child.id), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(Handle(child.id), &code);
  Close(child.id);
  Close(child.channel.read);
  if (child.output != -1) {
    SetFilePointer(Handle(child.output), 0, nullptr, FILE_BEGIN);
    std::array<char, 4096> chunk;
    DWORD got = 0;
    while (ending.output.size() < kKeptOutput &&
           ReadFile(Handle(child.output), chunk.data(),
                    static_cast<DWORD>(chunk.size()), &got, nullptr) != FALSE &&
           got > 0) {
      ending.output.append(chunk.data(), got);
    }
    Close(child.output);
  }
  child.running = false;
  ending.normal = code == 0;
  if (code >= 0xC0000000) {
    ending.signalled = true;
    ending.words = ExceptionWords(code);
  } else if (code == 3) {
    // What abort() ends a program with in the C runtime.
    ending.signalled = true;
    ending.words = "abort() hívás, például egy nem teljesült assert (3-as kód)";
  } else {
    ending.words =
        "a folyamat kilépett " + std::to_string(code) + " kóddal (exit)";
  }
  return ending;
}

}  // namespace deep
