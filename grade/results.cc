#include "grade/results.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "model/picture.h"

namespace grade {
namespace {

constexpr std::string_view kHeader = "listcheck-grade-results 1";

constexpr std::array<std::string_view, 4> kVerdictWords = {
    "notrun", "holds", "fails", "unfinished"};
constexpr std::array<std::string_view, 6> kDeepWords = {
    "notrun", "agrees", "differs", "crashed", "hung", "failed"};

template <std::size_t n>
std::optional<std::size_t> IndexOf(const std::array<std::string_view, n>& words,
                                   std::string_view word) {
  const auto at = std::ranges::find(words, word);
  if (at == words.end()) return std::nullopt;
  return static_cast<std::size_t>(at - words.begin());
}

// The string fields, by their names in the file.
using TextField = std::string FolderResult::*;
constexpr std::array<std::pair<std::string_view, TextField>, 11> kTexts = {{
    {"build_log", &FolderResult::build_log},
    {"build_reason", &FolderResult::build_reason},
    {"bench_report", &FolderResult::bench_report},
    {"unfinished", &FolderResult::unfinished},
    {"deep_fault", &FolderResult::deep_fault},
    {"deep_rule", &FolderResult::deep_rule},
    {"deep_checked", &FolderResult::deep_checked},
    {"deep_program", &FolderResult::deep_program},
    {"deep_sketches", &FolderResult::deep_sketches},
    {"deep_report", &FolderResult::deep_report},
    {"deep_answers", &FolderResult::deep_answers},
}};

}  // namespace

std::vector<std::string> Shard(std::vector<std::string> folders,
                               std::size_t index, std::size_t count) {
  std::ranges::stable_sort(folders);
  std::vector<std::string> part;
  for (std::size_t i = index - 1; i < folders.size(); i += count) {
    part.push_back(std::move(folders[i]));
  }
  return part;
}

std::string ResultsFile(std::span<const FolderResult> results) {
  std::string out = std::string(kHeader) + "\n";
  for (const FolderResult& result : results) {
    out += "folder " + model::OneLine(result.folder) + "\n";
    out += "built " + std::string(result.built ? "1" : "0") + "\n";
    out += "timed_out " + std::string(result.timed_out ? "1" : "0") + "\n";
    out += "verdicts";
    for (const Verdict verdict : result.verdicts) {
      out +=
          " " + std::string(kVerdictWords[static_cast<std::size_t>(verdict)]);
    }
    out += "\ndeep " +
           std::string(kDeepWords[static_cast<std::size_t>(result.deep)]) +
           "\n";
    for (const auto& [name, field] : kTexts) {
      out += std::string(name) + " " + model::OneLine(result.*field) + "\n";
    }
    out += "milliseconds " +
           std::to_string(std::llround(result.seconds * 1000)) + "\nend\n";
  }
  return out;
}

std::optional<std::vector<FolderResult>> ReadResults(std::string_view text) {
  std::vector<FolderResult> results;
  std::optional<FolderResult> open;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::exchange(first, false)) {
      if (line != kHeader) return std::nullopt;
      continue;
    }
    const auto [key, value] = model::FirstWord(line);
    if (key == "folder") {
      if (open) return std::nullopt;
      const std::optional<std::string> folder = model::FromOneLine(value);
      if (!folder || folder->empty()) return std::nullopt;
      open.emplace();
      open->folder = *folder;
      continue;
    }
    if (!open) return std::nullopt;
    if (key == "end") {
      results.push_back(std::move(*open));
      open.reset();
    } else if (key == "built" || key == "timed_out") {
      if (value != "0" && value != "1") return std::nullopt;
      (key == "built" ? open->built : open->timed_out) = value == "1";
    } else if (key == "verdicts") {
      std::string_view rest = value;
      for (Verdict& verdict : open->verdicts) {
        const auto [name, after] = model::FirstWord(rest);
        const auto word = IndexOf(kVerdictWords, name);
        if (!word) return std::nullopt;
        verdict = static_cast<Verdict>(*word);
        rest = after;
      }
      if (!rest.empty()) return std::nullopt;
    } else if (key == "deep") {
      const auto word = IndexOf(kDeepWords, value);
      if (!word) return std::nullopt;
      open->deep = static_cast<Deep>(*word);
    } else if (key == "milliseconds") {
      long long milliseconds = 0;
      const auto [at, error] = std::from_chars(
          value.data(), value.data() + value.size(), milliseconds);
      if (error != std::errc{} || at != value.data() + value.size()) {
        return std::nullopt;
      }
      open->seconds = static_cast<double>(milliseconds) / 1000;
    } else {
      const auto* const field = std::ranges::find(
          kTexts, key, &std::pair<std::string_view, TextField>::first);
      if (field == kTexts.end()) return std::nullopt;
      const std::optional<std::string> text_value = model::FromOneLine(value);
      if (!text_value) return std::nullopt;
      (*open).*(field->second) = *text_value;
    }
  }
  if (first || open) return std::nullopt;
  return results;
}

}  // namespace grade
