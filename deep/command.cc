#include "deep/command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "deep/isolation.h"
#include "deep/progress.h"
#include "deep/replay.h"
#include "deep/report.h"
#include "deep/saved.h"
#include "deep/search.h"
#include "model/program.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace deep {
namespace {

constexpr std::uint64_t kDefaultSeed = 1;
constexpr int kDefaultTimeoutMs = 1000;

constexpr std::string_view kUsage =
    "használat: listcheck-deep [--seed N] [--programs N] [--timeout MP]\n"
    "                          [--replay FÁJL.cpp] [--failures FÁJL] [--help]\n"
    "  --seed N          a véletlen programok kezdőértéke (alapérték: 1)\n"
    "  --programs N      a programok száma, legalább 1 (alapérték: 20000)\n"
    "  --timeout MP      ennyi másodperc után egy lépés nem tért vissza,\n"
    "                    0,001 és 3600 között, például 0.5 (alapérték: 1)\n"
    "  --replay FÁJL     ide írja a próbaprogramot: a talált és az elmentett\n"
    "                    programokat megismétli, és minden lépés után\n"
    "                    ellenőriz\n"
    "  --failures FÁJL   az ebben elmentett programokat futtatja először, és\n"
    "                    hozzáírja az újonnan talált eltérések programjait\n"
    "  --help            ezt írja ki\n"
    "Kilépési kód: 0, ha minden program egyezett a modellel, 1 eltérésnél,\n"
    "2 hibás parancssornál vagy olvashatatlan, írhatatlan fájlnál.\n";

struct Options {
  std::uint64_t seed = kDefaultSeed;
  std::uint64_t programs = kDefaultPrograms;
  int timeout_ms = kDefaultTimeoutMs;
  std::string replay;    // "" : none
  std::string failures;  // "" : none
  bool help = false;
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
    if (name == "--help" && argc == 2) {
      options.help = true;
      return options;
    }
    if (i + 1 == argc) return std::nullopt;
    const std::string_view value_text = argv[++i];
    if (name == "--timeout") {
      const std::optional<int> timeout = ParseSeconds(value_text);
      if (!timeout) return std::nullopt;
      options.timeout_ms = *timeout;
      continue;
    }
    if (name == "--replay" || name == "--failures") {
      if (value_text.empty()) return std::nullopt;
      (name == "--replay" ? options.replay : options.failures) = value_text;
      continue;
    }
    const std::optional<std::uint64_t> value = ParseNumber(value_text);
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

bool WriteFile(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

int Run(const Options& options, const Subject& subject) {
  SearchOptions search;
  search.seed = options.seed;
  search.programs = options.programs;
  if (!options.failures.empty()) {
    SavedPrograms saved = ReadSaved(options.failures);
    if (!saved.error.empty()) {
      Print(stderr,
            "listcheck-deep: " + options.failures + ": " + saved.error + "\n");
      return 2;
    }
    search.saved = std::move(saved.programs);
  }
  if (!subject.has_empty_list) Print(stdout, kNoEmptyListNote);
  Isolated runner;
  runner.isolation.timeout_ms = options.timeout_ms;
  runner.isolation.sources = subject.source_dir;
  Progress progress = ProgressOnTerminal();
  const SearchResult result = FindFaults(runner, search, progress);

  // The saved programs and the new ones, each once: kept in the file, and
  // replayed by the replay program.
  std::vector<model::Program> kept = search.saved;
  for (const model::Program& program : ProgramsOf(result)) {
    if (std::ranges::find(kept, program) == kept.end()) {
      kept.push_back(program);
    }
  }
  bool files_written = true;
  if (!options.failures.empty() && !WriteSaved(options.failures, kept)) {
    Print(stderr, "listcheck-deep: " + options.failures + ": nem írható\n");
    files_written = false;
  }
  if (!options.replay.empty() && !kept.empty() &&
      !WriteFile(options.replay,
                 ReplayProgram(kept, options.replay, subject.names))) {
    Print(stderr, "listcheck-deep: " + options.replay + ": nem írható\n");
    files_written = false;
  }
  if (result.faults.empty()) {
    Print(stdout,
          AgreementReport(options.seed, options.programs, result,
                          search.saved.size(), subject.names.link_fields));
  } else {
    Print(stdout,
          FaultsReport(options.seed, options.programs, result,
                       search.saved.size(), subject.names, options.replay));
  }
  if (!result.faults.empty()) return 1;
  return files_written ? 0 : 2;
}

}  // namespace

int RunCommand(int argc, char** argv, const Subject& subject) {
#ifdef _WIN32
  // A child started by the deep check serves it through its standard
  // streams (process.h).
  if (argc == 2 && argv[1] == kServeArgument) {
    ServeUnderTest(ServingChannel());
  }
  SetConsoleOutputCP(CP_UTF8);  // the texts are UTF-8
#endif
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    Print(stderr, kUsage);
    return 2;
  }
  if (options->help) {
    Print(stdout, kUsage);
    return 0;
  }
  return Run(*options, subject);
}

}  // namespace deep
