#include "serve/platform.h"

#include <windows.h>

#ifdef _MSC_VER
#include <crtdbg.h>
#include <stdlib.h>
#endif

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
struct EndCrashesAtOnce {
  EndCrashesAtOnce() noexcept {
#ifdef _MSC_VER
    // Visual Studio's debug runtime answers an assert, abort() and its own
    // checks (a vector index out of range, a double delete) with a dialog
    // that waits for a person: its reports go to standard error instead,
    // and abort() ends the process at once.
    for (const int type : {_CRT_WARN, _CRT_ERROR, _CRT_ASSERT}) {
      _CrtSetReportMode(type, _CRTDBG_MODE_FILE);
      _CrtSetReportFile(type, _CRTDBG_FILE_STDERR);
    }
    _set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
    _set_error_mode(_OUT_TO_STDERR);
#endif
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
