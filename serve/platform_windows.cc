#include "serve/platform.h"

#include <windows.h>

namespace serve {
namespace {

// A crash in the implementation ends the server at once with the
// exception's code, before the system can start a debugger or an error
// report that would hold it open until the step's limit.
LONG WINAPI EndOnException(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(),
                   exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// Set up before the list type's static constructors, which may crash too.
// (Visual Studio's debug runtime is quieted beside the list type's code.)
struct EndCrashesAtOnce {
  EndCrashesAtOnce() noexcept {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(EndOnException);
  }
};

#ifdef _MSC_VER
// The library's initializers run before the program's own.
#pragma warning(disable : 4073)  // initializers in the library's part
#pragma init_seg(lib)
const EndCrashesAtOnce end_crashes_at_once;
#else
// The highest priority a program may ask for runs before every
// constructor of default priority, in whichever object file it is.
const EndCrashesAtOnce end_crashes_at_once __attribute__((init_priority(101)));
#endif

}  // namespace

void PrepareServing() {
  // Room for the filter to run after a stack overflow.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
}

}  // namespace serve
