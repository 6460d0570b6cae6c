// The deep check's run as it was before the list type ran in a child
// process: the same seeded random programs, run in this process, so that
// bench/run can set the cost of the isolation beside it.
//   deep_in_process [PROGRAMS]   exits 1 on the first difference

#include "tests/in_process.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "deep/run.h"
#include "model/program.h"
#include "model/random_program.h"
#include "undertest/list_under_test.h"

int main(int argc, char** argv) {
  const std::uint64_t programs =
      argc > 1 ? std::strtoull(argv[1], nullptr, 10) : deep::kDefaultPrograms;
  std::mt19937_64 random(1);  // listcheck-deep's default seed
  for (std::uint64_t index = 1; index <= programs; ++index) {
    const model::Program program =
        model::RandomProgram(random, deep::kMaxSteps);
    if (in_process::RunProgram<undertest::UnderTest>(program)) {
      std::printf("program %llu differs\n",
                  static_cast<unsigned long long>(index));
      return 1;
    }
  }
  return 0;
}
