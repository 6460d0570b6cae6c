// The watch on POSIX: handlers of the fatal signals on a stack of their own
// (a recursion without end overflows the normal one), alarm for a check
// that does not return, atexit for a list type that calls exit. Everything
// the handlers do is async-signal-safe: the console writes with write(2)
// from buffers the last line end emptied. Built with the sanitizers, their
// report's end names the check too, as the sanitizer would end the
// process with a status of its own.

#include "checker/unfinished.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "checker/report.h"
#include "checker/texts.h"
#include "undertest/sanitizers.h"

#ifdef LISTCHECK_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace checker {
namespace {

volatile sig_atomic_t check_under_way = 0;  // its number; 0: none

struct FatalSignal {
  int number;
  std::string_view reason;
};

constexpr std::array<FatalSignal, 6> kFatalSignals = {{
    {SIGSEGV, kReasonSegv},
    {SIGBUS, kReasonBus},
    {SIGFPE, kReasonFpe},
    {SIGILL, kReasonIll},
    {SIGABRT, kReasonAbort},
    {SIGALRM, kReasonTimeout},
}};

alignas(16) std::array<char, std::size_t{64} * 1024> signal_stack;

[[noreturn]] void SayUnfinished(int number, std::string_view reason) {
  ReportUnfinished(static_cast<std::int16_t>(number), reason);
  ::_exit(kUnfinishedStatus);
}

extern "C" void OnFatalSignal(int signal_number) {
  const int number = check_under_way;
  for (const FatalSignal& fatal : kFatalSignals) {
    if (fatal.number == signal_number && number != 0) {
      SayUnfinished(number, fatal.reason);
    }
  }
  // Outside a check: end as the signal would have.
  static_cast<void>(::signal(signal_number, SIG_DFL));
  static_cast<void>(::raise(signal_number));
}

extern "C" void OnExit() {
  if (check_under_way != 0) SayUnfinished(check_under_way, kReasonExit);
}

#ifdef LISTCHECK_SANITIZED
extern "C" void OnSanitizerReport() {
  if (check_under_way != 0) SayUnfinished(check_under_way, kReasonSanitizer);
}
#endif

}  // namespace

void WatchChecks() {
  stack_t stack{};
  stack.ss_sp = signal_stack.data();
  stack.ss_size = signal_stack.size();
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_NODEFER;
  for (const FatalSignal& fatal : kFatalSignals) {
    ::sigaction(fatal.number, &action, nullptr);
  }
  static_cast<void>(std::atexit(OnExit));
#ifdef LISTCHECK_SANITIZED
  __sanitizer_set_death_callback(OnSanitizerReport);
#endif
}

void CheckStarts(std::int16_t number) {
  check_under_way = number;
  ::alarm(kCheckSeconds);
}

void CheckEnds() {
  ::alarm(0);
  check_under_way = 0;
}

}  // namespace checker
