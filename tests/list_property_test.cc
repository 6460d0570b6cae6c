// Model-based property test: random list programs (see list_program.h) run
// on the real list and the reference model, compared after every step.
// LISTCHECK_PROPERTY_SEED=N repeats a failing run.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/programs/list_program.h"

namespace {

constexpr int kPrograms = 20000;
constexpr std::size_t kMaxProgramBytes = 400;

std::uint64_t Seed() {
  if (const char* fixed = std::getenv("LISTCHECK_PROPERTY_SEED")) {
    return std::strtoull(fixed, nullptr, 10);
  }
  return std::random_device{}();
}

TEST(ListPropertyTest, RandomProgramsAgreeWithTheModel) {
  const std::uint64_t seed = Seed();
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> length(0, kMaxProgramBytes);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> program;
  for (int i = 0; i < kPrograms; ++i) {
    program.resize(length(random));
    for (std::uint8_t& b : program) b = static_cast<std::uint8_t>(byte(random));
    const auto failure = model::RunListProgram(program);
    ASSERT_FALSE(failure) << "program " << i << " of seed " << seed
                          << " (LISTCHECK_PROPERTY_SEED=" << seed
                          << "): " << *failure;
  }
  std::printf("%d random list programs agreed with the model (seed %llu)\n",
              kPrograms, static_cast<unsigned long long>(seed));
}

}  // namespace
