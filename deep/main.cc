// listcheck-deep: checks the list type under test far deeper than the four
// axioms. It runs seeded random programs of list operations on the list
// type and on the reference model side by side, and compares every answer,
// the error flag after every step and, where the list type has the record
// fields of the data model, its links. On the first difference it shrinks
// the program and prints it with a C++ fragment that replays it.
//
//   listcheck-deep [--seed N] [--programs N]
//
// Exit status: 0 when every program agrees, 1 on a difference, 2 on a wrong
// command line. The same seed and count give the same run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "checker/list_concept.h"
#include "checker/list_under_test.h"
#include "deep/report.h"
#include "deep/run.h"
#include "deep/shrink.h"
#include "model/program.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint64_t kDefaultPrograms = 20000;
constexpr std::size_t kMaxSteps = 60;

constexpr std::string_view kUsage =
    "használat: listcheck-deep [--seed N] [--programs N]\n"
    "  --seed N      a véletlen programok kezdőértéke (alapérték: 1)\n"
    "  --programs N  a programok száma, legalább 1 (alapérték: 20000)\n";

struct Options {
  std::uint64_t seed = kDefaultSeed;
  std::uint64_t programs = kDefaultPrograms;
};

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 == argc) return std::nullopt;
    const std::optional<std::uint64_t> value = ParseNumber(argv[++i]);
    if (!value) return std::nullopt;
    if (name == "--seed") {
      options.seed = *value;
    } else if (name == "--programs" && *value >= 1) {
      options.programs = *value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The verdict is the exit status; a report that cannot be written does not
// change it.
void Print(std::FILE* stream, std::string_view text) {
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stream));
  static_cast<void>(std::fflush(stream));
}

template <typename Implementation>
int Run(const Options& options) {
  using List = typename Implementation::List;
  using Text = typename Implementation::ElementText;
  // A list type that lacks an operation stops the build here, with one
  // line for each thing it lacks.
  if constexpr (!checker::CheckListType<List, Text>()) {
    return 2;
  } else {
    std::mt19937_64 random(options.seed);
    std::size_t steps = 0;
    for (std::uint64_t index = 1; index <= options.programs; ++index) {
      const model::Program program = model::RandomProgram(random, kMaxSteps);
      steps += program.size();
      if (!deep::RunProgram<Implementation>(program)) continue;
      const model::Program shrunk = deep::Shrink<Implementation>(program);
      Print(stdout,
            deep::DifferenceReport(options.seed, index, shrunk,
                                   *deep::RunProgram<Implementation>(shrunk),
                                   deep::NamesOf<Implementation>()));
      return 1;
    }
    Print(stdout, deep::AgreementReport(options.seed, options.programs, steps,
                                        deep::HasDataModelFields<List>));
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  SetConsoleOutputCP(CP_UTF8);  // the texts are UTF-8
#endif
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Print(stderr, kUsage);
    return 2;
  }
  return Run<checker::UnderTest>(*options);
}
