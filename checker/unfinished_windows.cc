// The watch on Windows: an unhandled-exception filter for an access
// violation and its kin, SIGABRT for abort, atexit for exit, and a thread
// that waits kCheckSeconds for each check to end. The line is written by
// whichever of them sees the check unfinished first; the console is the
// program's own, so the write needs no care beyond that.

#include "checker/unfinished.h"

#include <windows.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "checker/report.h"
#include "checker/texts.h"
#include "console/console.h"

namespace checker {
namespace {

volatile LONG check_under_way = 0;  // its number; 0: none
HANDLE check_ended = nullptr;       // set when the check under way ends
HANDLE check_started = nullptr;     // set when one starts

[[noreturn]] void SayUnfinished(LONG number, std::string_view reason) {
  // Only the first to see it writes; the others wait for the end.
  static volatile LONG said = 0;
  if (InterlockedExchange(&said, 1) != 0) Sleep(INFINITE);
  ReportUnfinished(static_cast<std::int16_t>(number), reason);
  console::Restore();
  ExitProcess(kUnfinishedStatus);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  const LONG number = check_under_way;
  if (number == 0) return EXCEPTION_CONTINUE_SEARCH;
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      SayUnfinished(number, kReasonAccessViolation);
    case EXCEPTION_STACK_OVERFLOW:
      SayUnfinished(number, kReasonStackOverflow);
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      SayUnfinished(number, kReasonDivideByZero);
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      SayUnfinished(number, kReasonIllegalInstruction);
    default: {
      std::array<char, 64> words{};
      const int length = std::snprintf(
          words.data(), words.size(), "%.*s0x%08lX%.*s",
          static_cast<int>(kReasonExceptionBefore.size()),
          kReasonExceptionBefore.data(), static_cast<unsigned long>(code),
          static_cast<int>(kReasonExceptionAfter.size()),
          kReasonExceptionAfter.data());
      SayUnfinished(number, std::string_view(words.data(),
                                             static_cast<std::size_t>(length)));
    }
  }
}

extern "C" void OnAbort(int) {
  if (check_under_way != 0) SayUnfinished(check_under_way, kReasonAbort);
  std::_Exit(3);
}

extern "C" void OnExit() {
  if (check_under_way != 0) SayUnfinished(check_under_way, kReasonExit);
}

DWORD WINAPI WatchTime(void*) {
  for (;;) {
    WaitForSingleObject(check_started, INFINITE);
    if (WaitForSingleObject(check_ended, kCheckSeconds * 1000) ==
            WAIT_TIMEOUT &&
        check_under_way != 0) {
      SayUnfinished(check_under_way, kReasonTimeout);
    }
  }
}

}  // namespace

void WatchChecks() {
  SetUnhandledExceptionFilter(&OnUnhandledException);
  // Room for the filter to run after a stack overflow.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
  static_cast<void>(std::signal(SIGABRT, &OnAbort));
  static_cast<void>(std::atexit(OnExit));
  check_started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  check_ended = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE watcher = CreateThread(nullptr, 0, &WatchTime, nullptr, 0, nullptr);
  if (watcher != nullptr) CloseHandle(watcher);
}

void CheckStarts(std::int16_t number) {
  InterlockedExchange(&check_under_way, number);
  ResetEvent(check_ended);
  SetEvent(check_started);
}

void CheckEnds() {
  InterlockedExchange(&check_under_way, 0);
  SetEvent(check_ended);
}

}  // namespace checker
