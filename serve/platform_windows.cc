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

}  // namespace

void PrepareServing() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndOnException);
  // Room for the filter to run after a stack overflow.
  ULONG reserve = 64 * 1024;
  SetThreadStackGuarantee(&reserve);
}

}  // namespace serve
