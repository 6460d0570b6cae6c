// The fenced child on Windows: the program started suspended in a job
// object of its own, the two pipes' handles on its command line, its
// standard input NUL and its standard output and error a pipe that a
// thread of this process drains (output.h). The replies come through a named
// pipe that this process reads overlapped (wire/channel_windows.cc).

#include "fence/child.h"

#include <io.h>
#include <windows.h>
// After <windows.h>, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fence/command_line.h"
#include "fence/output.h"
#include "utf8/paths.h"
#include "utf8/system.h"

namespace fence {
namespace {

constexpr DWORD kPipeBytes = 1 << 16;

// child.h keeps handles as integers, to stay free of <windows.h>.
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

// Reads the child's output until every writer is gone (the job ends them
// all), or until this process says none can be left and a little more has
// been read: the pipe is peeked at, so that a stop never waits on a read.
void DrainPipe(Drain& drain, HANDLE pipe) {
  std::array<char, 1 << 16> chunk{};
  for (int after_stop = 0; after_stop < 16;) {
    DWORD ready = 0;
    if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr) == FALSE) {
      return;  // broken: no writer is left
    }
    if (drain.stop) ++after_stop;
    if (ready == 0) {
      if (drain.stop) return;
      Sleep(10);
      continue;
    }
    DWORD got = 0;
    if (ReadFile(pipe, chunk.data(),
                 std::min<DWORD>(ready, static_cast<DWORD>(chunk.size())), &got,
                 nullptr) == FALSE ||
        got == 0) {
      return;
    }
    const std::lock_guard<std::mutex> hold(drain.lock);
    Keep(drain.kept, std::string_view(chunk.data(), got));
  }
}

// The command line of `command` and the two handles.
std::wstring CommandLine(const std::vector<std::string>& command, HANDLE read,
                         HANDLE write) {
  std::wstring line;
  for (const std::string& argument : command) {
    if (!line.empty()) line += L' ';
    line += QuotedArgument(argument);
  }
  line += L' ' + std::to_wstring(Value(read)) + L' ' +
          std::to_wstring(Value(write));
  return line;
}

// A copy of this process's token at low integrity: a process started with
// it cannot write what this user's processes own (files and folders at
// medium integrity), only what is labelled low, as its scratch folder is.
// Null where the system refuses one.
HANDLE LowIntegrityToken() {
  HANDLE own = nullptr;
  constexpr DWORD kAccess = TOKEN_DUPLICATE | TOKEN_QUERY |
                            TOKEN_ADJUST_DEFAULT | TOKEN_ASSIGN_PRIMARY;
  if (OpenProcessToken(GetCurrentProcess(), kAccess, &own) == FALSE) {
    return nullptr;
  }
  HANDLE low = nullptr;
  const BOOL duplicated = DuplicateTokenEx(
      own, kAccess, nullptr, SecurityImpersonation, TokenPrimary, &low);
  CloseHandle(own);
  if (duplicated == FALSE) return nullptr;
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_MANDATORY_LABEL_AUTHORITY;
  PSID sid = nullptr;
  if (AllocateAndInitializeSid(&authority, 1, SECURITY_MANDATORY_LOW_RID, 0, 0,
                               0, 0, 0, 0, 0, &sid) == FALSE) {
    CloseHandle(low);
    return nullptr;
  }
  TOKEN_MANDATORY_LABEL label{};
  label.Label.Attributes = SE_GROUP_INTEGRITY;
  label.Label.Sid = sid;
  const BOOL set = SetTokenInformation(
      low, TokenIntegrityLevel, &label,
      static_cast<DWORD>(sizeof(label)) + GetLengthSid(sid));
  FreeSid(sid);
  if (set == FALSE) {
    CloseHandle(low);
    return nullptr;
  }
  return low;
}

// Labels `folder` low, with what is made in it, so that a process at low
// integrity may write there.
bool LabelLow(const std::wstring& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"S:(ML;OICI;NW;;;LW)", SDDL_REVISION_1, &descriptor, nullptr) ==
      FALSE) {
    return false;
  }
  PACL sacl = nullptr;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  const bool labelled =
      GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) !=
          FALSE &&
      SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()),
                            SE_FILE_OBJECT, LABEL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, sacl) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return labelled;
}

// A job that ends the whole tree when its handle closes, holds one active
// process and the memory of `limits`; nothing where the system refuses one
// (an older Windows inside another job).
HANDLE FencingJob(const Limits& limits) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  info.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
      JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME |
      JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  info.BasicLimitInformation.ActiveProcessLimit = 1;
  // In units of 100 ns.
  info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
      static_cast<LONGLONG>(limits.cpu_seconds) * 10000000;
  info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.memory_mib) << 20;
  if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info,
                              sizeof(info)) == FALSE) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

}  // namespace

bool Start(Child& child, const std::vector<std::string>& command,
           const Limits& limits) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE to_child_read = nullptr;
  HANDLE to_child_write = nullptr;
  HANDLE from_child_read = nullptr;
  HANDLE from_child_write = nullptr;
  if (CreatePipe(&to_child_read, &to_child_write, &inherited, 1 << 16) ==
      FALSE) {
    return false;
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
    return false;
  }
  SetHandleInformation(to_child_write, HANDLE_FLAG_INHERIT, 0);

  std::array<wchar_t, MAX_PATH + 1> folder{};
  std::array<wchar_t, MAX_PATH + 1> name{};
  HANDLE output_read = nullptr;
  HANDLE output = INVALID_HANDLE_VALUE;
  if (CreatePipe(&output_read, &output, &inherited, kPipeBytes) != FALSE) {
    SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
  } else {
    output_read = nullptr;
    output = INVALID_HANDLE_VALUE;
  }
  std::wstring scratch;
  if (GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) != 0 &&
      GetTempFileNameW(folder.data(), L"lcd", 0, name.data()) != 0) {
    // The scratch folder beside the unique name, which is taken by an
    // empty file until the end.
    scratch = std::wstring(name.data()) + L".d";
    if (CreateDirectoryW(scratch.c_str(), nullptr) == FALSE) {
      scratch.clear();
      DeleteFileW(name.data());
    }
  }
  HANDLE null = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &inherited,
                            OPEN_EXISTING, 0, nullptr);

  std::wstring line = CommandLine(command, to_child_read, from_child_write);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION process{};
  // No error box for a crash: the child just ends, and the judge says so.
  const UINT modes =
      SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // At low integrity where the system gives it and the scratch folder can
  // be labelled for it; else as this process is.
  HANDLE low = scratch.empty() ? nullptr : LowIntegrityToken();
  if (low != nullptr && !LabelLow(scratch)) {
    CloseHandle(low);
    low = nullptr;
  }
  constexpr DWORD kFlags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  const wchar_t* working = scratch.empty() ? nullptr : scratch.c_str();
  BOOL started = FALSE;
  if (low != nullptr) {
    started =
        CreateProcessAsUserW(low, nullptr, line.data(), nullptr, nullptr, TRUE,
                             kFlags, nullptr, working, &startup, &process);
    CloseHandle(low);
  }
  if (started == FALSE) {
    started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                             kFlags, nullptr, working, &startup, &process);
  }
  SetErrorMode(modes);
  CloseHandle(to_child_read);
  CloseHandle(from_child_write);
  if (null != INVALID_HANDLE_VALUE) CloseHandle(null);
  if (started == FALSE) {
    CloseHandle(to_child_write);
    CloseHandle(from_child_read);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (output_read != nullptr) CloseHandle(output_read);
    if (!scratch.empty()) {
      RemoveDirectoryW(scratch.c_str());
      DeleteFileW(name.data());
    }
    return false;
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  // Assigned before it runs a single instruction of the list type's.
  HANDLE job = FencingJob(limits);
  if (job != nullptr &&
      AssignProcessToJobObject(job, process.hProcess) == FALSE) {
    CloseHandle(job);
    job = nullptr;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  child.id = Value(process.hProcess);
  child.job = job == nullptr ? -1 : Value(job);
  child.channel = wire::Channel{Value(from_child_read), Value(to_child_write)};
  if (output_read != nullptr) {
    child.output = Value(output_read);
    child.drain = std::make_shared<Drain>();
    child.drain->thread =
        std::thread(DrainPipe, std::ref(*child.drain), output_read);
  }
  child.scratch = utf8::Narrow(scratch);
  child.memory_mib = limits.memory_mib;
  child.running = true;
  return true;
}

bool AwaitEnd(const Child& child, int timeout_ms) {
  return !child.running ||
         WaitForSingleObject(Handle(child.id),
                             static_cast<DWORD>(timeout_ms)) == WAIT_OBJECT_0;
}

Ending End(Child& child, bool kill) {
  Ending ending;
  if (!child.running) return ending;
  Close(child.channel.write);
  if (kill) TerminateProcess(Handle(child.id), 0xC000013A);
  WaitForSingleObject(Handle(child.id), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(Handle(child.id), &code);
  Close(child.id);
  Close(child.job);  // kill-on-close: whatever it started ends with it
  Close(child.channel.read);
  CollectOutput(child, ending);
  Close(child.output);
  if (!child.scratch.empty()) {
    // The folder, and the empty file whose unique name it took.
    std::error_code error;
    const std::filesystem::path scratch = utf8::Path(child.scratch);
    std::filesystem::remove_all(scratch, error);
    std::filesystem::remove(std::filesystem::path(scratch).replace_extension(),
                            error);
  }
  child.running = false;
  ending.normal = code == 0;
  if (code >= 0xC0000000) {
    ending.signalled = true;
    ending.words = ExceptionWords(code);
  } else if (code == kOutOfMemoryStatus) {
    ending.signalled = true;
    ending.words = OutOfMemoryWords(child.memory_mib);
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

std::string LayersInForce(const Limits& limits) {
  std::string line = "korlátok: memória " + std::to_string(limits.memory_mib) +
                     " MiB, verem " + std::to_string(limits.stack_mib) +
                     " MiB, idő, folyamatok (feladatobjektum)";
  if (HANDLE low = LowIntegrityToken(); low != nullptr) {
    CloseHandle(low);
    line += ", fájlok (alacsony integritás)";
  } else {
    line += ", a fájlok nincsenek elkerítve";
  }
  return line + ", a hálózat nincs elzárva";
}

std::string OutOfMemoryWords(std::size_t memory_mib) {
  return "elfogyott a memória (a korlát " + std::to_string(memory_mib) +
         " MiB)";
}

}  // namespace fence
