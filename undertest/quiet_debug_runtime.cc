// Compiled into every program that runs the list type when Visual Studio
// builds it. Its debug runtime answers an assert, abort() and its own
// checks (a vector index out of range, a double delete, /RTC1) with a
// dialog that waits for a person: a graded run would wait in it until its
// limit, and say "did not return" or "timed out" instead of the abort.
// Their reports go to standard error instead, and abort() raises SIGABRT
// at once, with no error report. Set before the list type's static
// constructors, which the library's initializers precede.

#ifdef _MSC_VER

#include <crtdbg.h>
#include <stdlib.h>
#include <windows.h>

namespace undertest {
namespace {

struct QuietDebugRuntime {
  QuietDebugRuntime() noexcept {
    for (const int type : {_CRT_WARN, _CRT_ERROR, _CRT_ASSERT}) {
      _CrtSetReportMode(type, _CRTDBG_MODE_FILE);
      _CrtSetReportFile(type, _CRTDBG_FILE_STDERR);
    }
    _set_abort_behavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
    _set_error_mode(_OUT_TO_STDERR);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  }
};

#pragma warning(disable : 4073)  // initializers in the library's part
#pragma init_seg(lib)
const QuietDebugRuntime quiet_debug_runtime;

}  // namespace
}  // namespace undertest

#endif  // _MSC_VER
