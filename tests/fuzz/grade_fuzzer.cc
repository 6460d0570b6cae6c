// Fuzzes what the grading command reads from files nobody here wrote: the
// results files --merge takes, an earlier run's JSON that --previous takes,
// and the names of a Canvas download. The first byte picks the reader. A
// reader may refuse its input; it must never crash or hang, and results it
// takes are written back to the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "grade/canvas.h"
#include "grade/previous.h"
#include "grade/results.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1),
                              size - 1);
  switch (data[0] % 3) {
    case 0:
      if (const auto results = grade::ReadResults(text)) {
        const std::string again = grade::ResultsFile(*results);
        const auto reread = grade::ReadResults(again);
        if (!reread || grade::ResultsFile(*reread) != again) std::abort();
      }
      break;
    case 1:
      static_cast<void>(grade::AllPassed(text));
      break;
    default:
      if (const auto file = grade::CanvasFileOf(text)) {
        static_cast<void>(grade::CanvasStudentOf(file->student));
      }
      static_cast<void>(grade::CanvasStudentOf(text));
      break;
  }
  return 0;
}
