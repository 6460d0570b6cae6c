// listcheck-deep: checks the list type under test far deeper than the four
// axioms. It runs seeded random programs of list operations on the list
// type and on the reference model side by side, and compares every answer,
// the error flag after every step and, where the list type has the record
// fields of the data model, its links. The list type runs in a child
// process (isolation.h), so that a crash or a step that does not return is
// a difference too. On the first difference it shrinks the program and
// prints it with a C++ fragment that replays it.
//
//   listcheck-deep [--seed N] [--programs N] [--timeout SECONDS]
//
// Exit status: 0 when every program agrees, 1 on a difference, 2 on a wrong
// command line. The same seed and count give the same run.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "deep/isolation.h"
#include "deep/process.h"
#include "deep/report.h"
#include "deep/run.h"
#include "deep/shrink.h"
#include "model/program.h"
#include "undertest/list_concept.h"
#include "undertest/list_under_test.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr std::uint64_t kDefaultSeed = 1;
constexpr int kDefaultTimeoutMs = 1000;
// Programs sent to the child at once: one reply for each batch. A batch
// stays well inside a pipe's buffer (64 KiB), so that sending the next one
// never waits on a child that is stuck in the one before.
constexpr std::size_t kBatchPrograms = 256;
constexpr std::size_t kBatchBytes = std::size_t{24} * 1024;
// How often the shrunk program is run again in a fresh child.
constexpr int kReruns = 3;
// The limit for the candidates of a shrinking hang, so that each of them
// costs little; the program left is then judged by the full limit.
constexpr int kShrinkTimeoutMs = 100;

constexpr std::string_view kUsage =
    "használat: listcheck-deep [--seed N] [--programs N] [--timeout MP]\n"
    "  --seed N      a véletlen programok kezdőértéke (alapérték: 1)\n"
    "  --programs N  a programok száma, legalább 1 (alapérték: 20000)\n"
    "  --timeout MP  ennyi másodperc után egy lépés nem tért vissza,\n"
    "                0,001 és 3600 között, például 0.5 (alapérték: 1)\n";

struct Options {
  std::uint64_t seed = kDefaultSeed;
  std::uint64_t programs = deep::kDefaultPrograms;
  int timeout_ms = kDefaultTimeoutMs;
};

// Seconds with up to three decimals, "." or ",", as milliseconds.
std::optional<int> ParseSeconds(std::string_view text) {
  const std::size_t point = text.find_first_of(".,");
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? "" : text.substr(point + 1);
  if (whole.empty() || whole.size() > 4 || fraction.size() > 3 ||
      (point != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  int milliseconds = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    milliseconds = milliseconds * 10 + (c - '0');
  }
  int scale = 100;
  milliseconds *= 1000;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    milliseconds += (c - '0') * scale;
    scale /= 10;
  }
  if (milliseconds < 1 || milliseconds > 3600 * 1000) return std::nullopt;
  return milliseconds;
}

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
    if (name == "--timeout") {
      const std::optional<int> timeout = ParseSeconds(argv[++i]);
      if (!timeout) return std::nullopt;
      options.timeout_ms = *timeout;
      continue;
    }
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

// Shrinks the failing program `index`, runs the result again in fresh
// children, and prints the report; returns the exit status.
template <typename Implementation>
int ReportFailure(deep::Isolated<Implementation>& runner,
                  const Options& options, std::uint64_t index,
                  const model::Program& program,
                  const deep::Difference& difference) {
  const int timeout_ms = runner.isolation.timeout_ms;
  if (difference.failure == deep::Failure::kHung) {
    runner.isolation.timeout_ms = std::min(timeout_ms, kShrinkTimeoutMs);
  }
  deep::Shrunk shrunk = deep::Shrink(runner, program, difference);
  runner.isolation.timeout_ms = timeout_ms;
  if (difference.failure == deep::Failure::kHung) {
    // Judged by the full limit: a step slower than the shrinking's limit
    // may still return in time, and then the program that hung stands.
    std::optional<deep::Difference> again = runner.RunFresh(shrunk.program);
    if (again && deep::SameKind(difference, *again)) {
      shrunk.difference = std::move(*again);
    } else {
      shrunk = deep::Shrunk{program, difference};
    }
  }
  // Run again where nothing is left of earlier programs: an outcome that
  // changes is reported as such, not as a minimum that does not reproduce.
  for (int rerun = 0; rerun < kReruns; ++rerun) {
    const std::optional<deep::Difference> again =
        runner.RunFresh(shrunk.program);
    if (!again || !deep::SameOutcome(*again, shrunk.difference)) {
      Print(stdout, deep::UnsteadyReport(options.seed, index, shrunk.program,
                                         shrunk.difference, again));
      return 1;
    }
  }
  Print(stdout, deep::DifferenceReport(options.seed, index, shrunk.program,
                                       shrunk.difference,
                                       deep::NamesOf<Implementation>()));
  return 1;
}

template <typename Implementation>
int Run(const Options& options) {
  using List = typename Implementation::List;
  using Text = typename Implementation::ElementText;
  // A list type that lacks an operation stops the build here, with one
  // line for each thing it lacks.
  if constexpr (!undertest::CheckListType<List, Text>()) {
    return 2;
  } else {
    if (!Implementation::kHasEmptyList) Print(stdout, deep::kNoEmptyListNote);
    deep::Isolated<Implementation> runner;
    runner.isolation.timeout_ms = options.timeout_ms;
    runner.isolation.sources = Implementation::kSourceDir;
    std::mt19937_64 random(options.seed);
    std::size_t steps = 0;
    std::size_t batch_size = kBatchPrograms;
    // The batch the child runs, from program `sent_first` on, while the
    // next one is made.
    std::vector<model::Program> sent;
    std::uint64_t sent_first = 1;
    std::vector<model::Program> batch;
    std::size_t batch_bytes = 0;
    for (std::uint64_t index = 1; index <= options.programs || !sent.empty();
         ++index) {
      if (index <= options.programs) {
        batch.push_back(model::RandomProgram(random, deep::kMaxSteps));
        steps += batch.back().size();
        batch_bytes += deep::EncodedSize(batch.back());
        if (batch.size() < batch_size && batch_bytes < kBatchBytes &&
            index < options.programs) {
          continue;
        }
        runner.Send(batch);
        batch_bytes = 0;
      }
      if (!sent.empty()) {
        const deep::BatchOutcome outcome = runner.Receive();
        if (outcome.result == deep::BatchResult::kDiffers) {
          runner.Stop();  // it may be running the next batch already
          return ReportFailure(runner, options, sent_first + outcome.index,
                               sent[outcome.index], outcome.difference);
        }
        if (outcome.result == deep::BatchResult::kRunAgain) {
          // Its child has ended. Which program, and at which step: one at a
          // time, step by step.
          for (std::size_t i = 0; i < sent.size(); ++i) {
            if (auto difference = runner.Run(sent[i])) {
              return ReportFailure(runner, options, sent_first + i, sent[i],
                                   *difference);
            }
          }
          if (outcome.died) {
            Print(stdout, deep::LostCrashReport(options.seed, sent_first,
                                                sent_first + sent.size() - 1,
                                                outcome.ending));
            return 1;
          }
          batch_size = std::max<std::size_t>(1, batch_size / 2);  // only slow
          // The batch sent after it went with the child.
          if (!batch.empty()) runner.Send(batch);
        }
      }
      sent = std::move(batch);
      sent_first = index + 1 - sent.size();
      batch.clear();
    }
    Print(stdout, deep::AgreementReport(options.seed, options.programs, steps,
                                        deep::HasDataModelFields<List>));
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // A child started by the deep check serves it through its standard
  // streams (process.h).
  if (argc == 2 && argv[1] == deep::kServeArgument) {
    deep::Serve<undertest::UnderTest>(deep::ServingChannel());
  }
  SetConsoleOutputCP(CP_UTF8);  // the texts are UTF-8
#endif
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Print(stderr, kUsage);
    return 2;
  }
  return Run<undertest::UnderTest>(*options);
}
