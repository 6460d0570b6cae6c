// Fuzzes the list type: every input is a list program (see list_program.h),
// run on the real list and the reference model side by side. The first
// difference aborts with a message that names the step.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "tests/programs/list_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (const auto failure =
          model::RunListProgram(std::span<const std::uint8_t>(data, size))) {
    std::fprintf(stderr, "list program failed at %s\n", failure->c_str());
    std::abort();
  }
  return 0;
}
