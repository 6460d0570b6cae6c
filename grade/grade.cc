#include "grade/grade.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "grade/formats.h"
#include "kit/build.h"
#include "kit/run.h"
#include "model/picture.h"
#include "utf8/paths.h"

namespace grade {
void ReadResult(const std::string& file, int status, FolderResult& result) {
  constexpr std::string_view kHeader = "listcheck-deep-result 1\n";
  if (!file.starts_with(kHeader)) {
    result.deep = Deep::kFailedToRun;
    return;
  }
  std::string lines;
  bool deep_said = false;
  for (std::size_t at = kHeader.size(); at < file.size();) {
    const std::size_t end = std::min(file.find('\n', at), file.size());
    const std::string_view line(file.data() + at, end - at);
    at = end + 1;
    const auto [key, value] = model::FirstWord(line);
    if (key == "axiom") {
      // "N OUTCOME LINE"
      const auto [number, rest] = model::FirstWord(value);
      const auto [outcome, text] = model::FirstWord(rest);
      for (std::size_t i = 0; i < kAxioms.size(); ++i) {
        if (number != std::to_string(kAxioms[i])) continue;
        if (outcome == "holds") {
          result.verdicts[i] = Verdict::kHolds;
        } else if (outcome == "fails") {
          result.verdicts[i] = Verdict::kFails;
        } else if (outcome == "unfinished") {
          result.verdicts[i] = Verdict::kUnfinished;
          result.unfinished = std::string(text);
        }
      }
      if (!text.empty()) lines += std::string(text) + "\n";
    } else if (key == "deep") {
      deep_said = true;
      result.deep = value == "agrees"    ? Deep::kAgrees
                    : value == "differs" ? Deep::kDiffers
                    : value == "hung"    ? Deep::kHung
                    : value == "crashed" ? Deep::kCrashed
                                         : Deep::kFailedToRun;
    } else if (key == "fault") {
      result.deep_fault = std::string(value);
    } else if (key == "rule") {
      result.deep_rule = std::string(value);
    } else if (key == "checked") {
      result.deep_checked = std::string(value);
    } else if (key == "answers") {
      result.deep_answers = std::string(value);
    } else if (key == "sketch") {
      result.deep_sketches += std::string(value) + "\n";
    } else if (key == "step") {
      result.deep_program += "  " + std::string(value) + "\n";
    }
  }
  result.bench_report = lines;
  // The file and the status say the same, or the run is not believed.
  const bool agrees = result.deep == Deep::kAgrees;
  if (!deep_said || (agrees && status != 0) ||
      (!agrees && result.deep != Deep::kFailedToRun && status != 1)) {
    result.deep = Deep::kFailedToRun;
  }
}

bool AllHold(const FolderResult& result) {
  return result.built && result.deep == Deep::kAgrees &&
         std::ranges::all_of(result.verdicts, [](Verdict verdict) {
           return verdict == Verdict::kHolds;
         });
}

FolderResult GradeFolder(const Grading& grading, const std::string& folder,
                         std::size_t tree, int timeout_ms) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeout_ms);
  FolderResult result;
  result.folder = folder;
  const std::string build =
      utf8::Text(utf8::Path(grading.work) / std::to_string(tree));
  const auto finish = [&] {
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    return result;
  };
  if (kit::HoldsNoFile(folder)) {
    result.build_reason = std::string(kNoSubmission);
    return finish();
  }
  // The judge comes with the parts or is installed; without either the
  // folder's build makes its own.
  std::vector<std::string> targets = {"listcheck-serve"};
  if (grading.judge.empty()) targets.emplace_back("listcheck-deep");
  kit::Ran ran =
      kit::BuildFolder(grading.kit, folder, build, targets, {}, deadline);
  if (!kit::Succeeded(ran)) {
    result.timed_out = ran.timed_out;
    result.build_log = kit::LastLines(ran.output, 40);
    // The first error may lie above the end that is kept.
    result.build_reason = BuildReason(ran.output);
    return finish();
  }
  result.built = true;
  // The verdicts come from the judge's own file: nothing that the list
  // type prints is read for them.
  const std::filesystem::path result_file =
      utf8::Path(build) / "listcheck-result.txt";
  std::error_code error;
  std::filesystem::remove(result_file, error);
  const std::string judge =
      grading.judge.empty() ? kit::ProgramPath(build, "deep", "listcheck-deep")
                            : grading.judge;
  // The folder, as given, for the commands the report prints.
  ran = kit::RunCommand(
      {judge, "--server", kit::ProgramPath(build, "deep", "listcheck-serve"),
       "--result", utf8::Text(result_file), "--memory",
       std::to_string(grading.memory_mib), "--", folder},
      "", kit::Remaining(deadline));
  result.deep_report = ran.output;
  if (ran.timed_out) {
    result.timed_out = true;
    result.deep = Deep::kHung;
    return finish();
  }
  ReadResult(kit::WholeFile(result_file), ran.status, result);
  return finish();
}

}  // namespace grade
