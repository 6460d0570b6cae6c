// Windows: CreateProcess in a job of its own, standard output and error
// to a temporary file; the whole job is ended past the limit, and what the
// command left running (a build server, say) when the job is closed after
// it.

#include "kit/run.h"

#include <windows.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "fence/command_line.h"
#include "utf8/system.h"

namespace kit {
namespace {

constexpr std::size_t kKeptOutput = std::size_t{1} << 20;

}  // namespace

Ran RunCommand(const std::vector<std::string>& command,
               const std::string& folder, int timeout_ms) {
  Ran ran;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // GetTempPathW's longest answer is MAX_PATH + 1 with its terminator.
  std::array<wchar_t, MAX_PATH + 1> temp{};
  std::array<wchar_t, MAX_PATH + 1> name{};
  if (GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()) == 0 ||
      GetTempFileNameW(temp.data(), L"lcg", 0, name.data()) == 0) {
    return ran;
  }
  HANDLE output = CreateFileW(
      name.data(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
      CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
      nullptr);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ,
                               &inherited, OPEN_EXISTING, 0, nullptr);
  std::wstring line;
  for (const std::string& word : command) {
    if (!line.empty()) line += L' ';
    line += fence::QuotedArgument(word);
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nothing;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = output;
  // The command inherits its own two handles only, not the files of the
  // commands that other workers start at the same time.
  std::array<HANDLE, 2> own = {output, nothing};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  startup.lpAttributeList =
      reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(  // NOLINT
          attributes.data());
  const bool own_only =
      output != INVALID_HANDLE_VALUE && nothing != INVALID_HANDLE_VALUE &&
      InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) !=
          FALSE;
  if (!own_only ||
      UpdateProcThreadAttribute(startup.lpAttributeList, 0,
                                PROC_THREAD_ATTRIBUTE_HANDLE_LIST, own.data(),
                                sizeof(own), nullptr, nullptr) == FALSE) {
    if (own_only) DeleteProcThreadAttributeList(startup.lpAttributeList);
    startup.lpAttributeList = nullptr;
  }
  PROCESS_INFORMATION process{};
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info,
                            sizeof(info));
  }
  const std::wstring directory = utf8::Wide(folder);
  const DWORD flags =
      CREATE_SUSPENDED | CREATE_NO_WINDOW |
      (startup.lpAttributeList != nullptr ? EXTENDED_STARTUPINFO_PRESENT : 0);
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags,
                     nullptr, folder.empty() ? nullptr : directory.c_str(),
                     &startup.StartupInfo, &process);
  if (startup.lpAttributeList != nullptr) {
    DeleteProcThreadAttributeList(startup.lpAttributeList);
  }
  if (started != FALSE) {
    ran.started = true;
    // Refused on Windows 7 inside another job: the command runs without.
    if (job != nullptr &&
        AssignProcessToJobObject(job, process.hProcess) == FALSE) {
      CloseHandle(job);
      job = nullptr;
    }
    if (job == nullptr) {
      ran.output =
          "listcheck-grade: a parancs nem kapott saját feladatobjektumot, "
          "amit elindít, nem áll le vele\n";
    }
    ResumeThread(process.hThread);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_ms)) ==
        WAIT_TIMEOUT) {
      ran.timed_out = true;
      if (job != nullptr) TerminateJobObject(job, 1);
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
    } else {
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      ran.status = static_cast<int>(code);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (job != nullptr) CloseHandle(job);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (output != INVALID_HANDLE_VALUE) {
    SetFilePointer(output, 0, nullptr, FILE_BEGIN);
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    while (ReadFile(output, chunk.data(), static_cast<DWORD>(chunk.size()),
                    &got, nullptr) != FALSE &&
           got > 0) {
      ran.output.append(chunk.data(), got);
      if (ran.output.size() > 2 * kKeptOutput) {
        ran.output.erase(0, ran.output.size() - kKeptOutput);
      }
    }
    CloseHandle(output);
  }
  if (ran.output.size() > kKeptOutput) {
    ran.output.erase(0, ran.output.size() - kKeptOutput);
  }
  // The programs write text mode's CR LF; a CR left in a note would move a
  // terminal's cursor and reach JUnit and JSON as a character.
  std::string lines;
  lines.reserve(ran.output.size());
  for (std::size_t i = 0; i < ran.output.size(); ++i) {
    if (ran.output[i] == '\r' && i + 1 < ran.output.size() &&
        ran.output[i + 1] == '\n') {
      continue;
    }
    lines += ran.output[i];
  }
  ran.output = std::move(lines);
  return ran;
}

}  // namespace kit
