#include "grade/grade.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "grade/run.h"

namespace grade {
namespace {

// The last `lines` lines of `text`.
std::string LastLines(const std::string& text, std::size_t lines) {
  std::size_t start = text.size();
  while (lines > 0 && start > 0) {
    start = text.rfind('\n', start - 1);
    if (start == std::string::npos) return text;
    if (start + 1 < text.size()) --lines;
  }
  return text.substr(start == 0 ? 0 : start + 1);
}

int Remaining(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

// Where the build put a program: in its folder, or below it in Debug/,
// where a generator for several configurations (Visual Studio's) puts it.
std::string ProgramPath(const std::string& build, const std::string& folder,
                        const std::string& name) {
#ifdef _WIN32
  const std::string file = name + ".exe";
#else
  const std::string& file = name;
#endif
  const std::filesystem::path path = std::filesystem::path(build) / folder;
  std::error_code error;
  if (!std::filesystem::exists(path / file, error) &&
      std::filesystem::exists(path / "Debug" / file, error)) {
    return (path / "Debug" / file).string();
  }
  return (path / file).string();
}

}  // namespace

void ReadBenchReport(const std::string& report, FolderResult& result) {
  for (std::size_t i = 0; i < kAxioms.size(); ++i) {
    const std::string start =
        "A(z) " + std::to_string(kAxioms[i]) + ". axióma ";
    std::size_t at = 0;
    while ((at = report.find(start, at)) != std::string::npos) {
      if (at != 0 && report[at - 1] != '\n') {
        ++at;
        continue;
      }
      const std::size_t end = std::min(report.find('\n', at), report.size());
      const std::string_view line(report.data() + at, end - at);
      if (line.ends_with("teljesül? = Igaz")) {
        result.verdicts[i] = Verdict::kHolds;
      } else if (line.ends_with("teljesül? = Hamis")) {
        result.verdicts[i] = Verdict::kFails;
      } else if (line.find("nem fejeződött be") != std::string_view::npos) {
        result.verdicts[i] = Verdict::kUnfinished;
        result.unfinished = std::string(line);
      }
      break;
    }
  }
}

void ReadDeepReport(const std::string& report, int status,
                    FolderResult& result) {
  result.deep_report = report;
  if (status == 0) {
    result.deep = Deep::kAgrees;
    return;
  }
  if (status != 1) {
    result.deep = Deep::kFailedToRun;
    return;
  }
  // The first fault's step says how it came out.
  const std::size_t step = report.find(". lépésnél (");
  const std::size_t step_end = report.find('\n', step);
  const std::string line = step == std::string::npos
                               ? std::string()
                               : report.substr(step, step_end - step);
  if (line.find("a lépés nem tért vissza") != std::string::npos) {
    result.deep = Deep::kHung;
  } else if (line.find("összeomlott") != std::string::npos ||
             line.find("kivételt dobott") != std::string::npos ||
             line.find("befejezte a folyamatot") != std::string::npos ||
             line.find("a sanitizer hibát talált") != std::string::npos ||
             report.find("folyamata leállt") != std::string::npos) {
    result.deep = Deep::kCrashed;
  } else {
    result.deep = Deep::kDiffers;
  }
  constexpr std::string_view kRule = "A megszegett szabály: ";
  if (const std::size_t rule = report.find(kRule); rule != std::string::npos) {
    std::string sentence;
    // The sentence, with the lines it was wrapped to joined again.
    for (std::size_t at = rule + kRule.size(); at < report.size();) {
      const std::size_t end = std::min(report.find('\n', at), report.size());
      sentence += report.substr(at, end - at);
      at = end + 1;
      if (report.compare(at, 2, "  ") != 0) break;
      sentence += ' ';
      at += 2;
    }
    result.deep_rule = sentence;
  }
}

bool AllHold(const FolderResult& result) {
  return result.built && result.deep == Deep::kAgrees &&
         std::ranges::all_of(result.verdicts, [](Verdict verdict) {
           return verdict == Verdict::kHolds;
         });
}

namespace {

// Configures a build of the kit in `build` with `options` and builds
// `targets` in it, by `deadline`.
Ran Build(const Kit& kit, const std::string& build,
          const std::vector<std::string>& options,
          const std::vector<std::string>& targets,
          std::chrono::steady_clock::time_point deadline) {
  // No optimisation, as a user builds it (Debug, for a generator of several
  // configurations): an optimiser may drop a loop without side effects, and
  // with it the hang a student must see.
  std::vector<std::string> configure = {
      "cmake", "-S", kit.source, "-B", build, "-DLISTCHECK_TESTS=OFF"};
  if (!kit.generator.empty()) {
    configure.insert(configure.end(), {"-G", kit.generator});
  }
  configure.insert(configure.end(), options.begin(), options.end());
  if (!kit.launcher.empty()) {
    configure.push_back("-DCMAKE_C_COMPILER_LAUNCHER=" + kit.launcher);
    configure.push_back("-DCMAKE_CXX_COMPILER_LAUNCHER=" + kit.launcher);
  }
  Ran ran = RunCommand(configure, "", Remaining(deadline));
  if (ran.started && !ran.timed_out && ran.status == 0) {
    std::vector<std::string> command = {
        "cmake",    "--build", build,     "-j", std::to_string(kit.build_jobs),
        "--config", "Debug",   "--target"};
    command.insert(command.end(), targets.begin(), targets.end());
    ran = RunCommand(command, "", Remaining(deadline));
  }
  return ran;
}

// Configures and builds both programs for the list type in `folder`, in
// `build`, by `deadline`.
Ran BuildFolder(const Kit& kit, const std::string& folder,
                const std::string& build,
                std::chrono::steady_clock::time_point deadline) {
  std::error_code error;
  const std::string absolute =
      std::filesystem::absolute(folder, error).lexically_normal().string();
  // The kit's own list/ is the default list type, not a folder to take.
  // Both are given even when empty: a kept work folder's tree has them in
  // its cache from the run before.
  const std::filesystem::path own_list =
      std::filesystem::path(kit.source) / "list";
  const bool own = std::filesystem::equivalent(absolute, own_list, error);
  const std::vector<std::string> options = {
      "-DLISTCHECK_LIST_DIR=" + (own ? std::string() : absolute),
      "-DLISTCHECK_PARTS_FROM=" + kit.parts};
  return Build(kit, build, options, {"listcheck", "listcheck-deep"}, deadline);
}

}  // namespace

std::string BuildParts(const Kit& kit, int timeout_ms) {
  const std::string build =
      (std::filesystem::path(kit.work) / "parts").string();
  const Ran ran = Build(
      kit, build, {"-DLISTCHECK_GRADE=OFF"}, {"listcheck_parts"},
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms));
  if (!ran.started || ran.timed_out || ran.status != 0) return "";
  std::error_code error;
  return std::filesystem::absolute(build, error).string();
}

FolderResult GradeFolder(const Kit& kit, const std::string& folder,
                         std::size_t tree, int timeout_ms) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeout_ms);
  FolderResult result;
  result.folder = folder;
  const std::string build =
      (std::filesystem::path(kit.work) / std::to_string(tree)).string();
  const auto finish = [&] {
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    return result;
  };
  Ran ran = BuildFolder(kit, folder, build, deadline);
  if (!ran.started || ran.timed_out || ran.status != 0) {
    result.timed_out = ran.timed_out;
    result.build_log = LastLines(ran.output, 40);
    return finish();
  }
  result.built = true;
  ran = RunCommand({ProgramPath(build, "checker", "listcheck")}, "",
                   Remaining(deadline));
  result.bench_report = ran.output;
  ReadBenchReport(ran.output, result);
  if (ran.timed_out) {
    result.timed_out = true;
    return finish();
  }
  ran = RunCommand({ProgramPath(build, "deep", "listcheck-deep")}, "",
                   Remaining(deadline));
  if (ran.timed_out) {
    result.timed_out = true;
    result.deep = Deep::kHung;
    result.deep_report = ran.output;
    return finish();
  }
  ReadDeepReport(ran.output, ran.status, result);
  return finish();
}

}  // namespace grade
