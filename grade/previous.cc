#include "grade/previous.h"

#include <algorithm>
#include <filesystem>

#include "grade/formats.h"
#include "kit/run.h"
#include "utf8/paths.h"

namespace grade {
namespace {

// The next JSON string of `json` from `at` on, past its quotes, and where
// it ends; its escapes are left as they are, as only plain words are
// compared. None where no string comes before the end.
std::optional<std::string_view> NextString(std::string_view json,
                                           std::size_t& at) {
  at = json.find('"', at);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = ++at;
  for (; at < json.size(); ++at) {
    if (json[at] == '\\') {
      ++at;
    } else if (json[at] == '"') {
      return json.substr(start, at++ - start);
    }
  }
  return std::nullopt;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    out += (out.empty() ? "" : ", ") + Printable(name);
  }
  return out;
}

}  // namespace

std::string JsonName(const std::string& folder) {
  std::string name = utf8::Text(utf8::Path(folder).filename());
  if (name.empty()) name = "mappa";
  std::ranges::replace_if(
      name,
      [](char c) { return c == '/' || c == '\\' || c == ':' || c == ' '; },
      '_');
  return name;
}

std::optional<bool> AllPassed(std::string_view json) {
  // Every string is read whole, so that a report that quotes "status"
  // inside a test's output is never taken for a key.
  bool any = false;
  bool all = true;
  std::size_t at = 0;
  while (const std::optional<std::string_view> word = NextString(json, at)) {
    if (*word != "status") continue;
    const std::size_t colon = json.find_first_not_of(" \t\r\n", at);
    if (colon == std::string_view::npos || json[colon] != ':') continue;
    at = colon + 1;
    const std::optional<std::string_view> value = NextString(json, at);
    if (!value) break;
    any = true;
    all &= *value == "passed";
  }
  if (!any) return std::nullopt;
  return all;
}

std::optional<Previous> ReadPrevious(const std::string& path,
                                     std::string& error) {
  const std::filesystem::path place = utf8::Path(path);
  std::error_code code;
  std::vector<std::pair<std::string, std::filesystem::path>> files;
  if (std::filesystem::is_directory(place, code)) {
    for (const auto& entry : std::filesystem::directory_iterator(place, code)) {
      const std::string file = utf8::Text(entry.path().filename());
      const std::size_t dash = file.find('-');
      if (!file.ends_with(".json") || dash == std::string::npos) continue;
      files.emplace_back(file.substr(dash + 1, file.size() - dash - 6),
                         entry.path());
    }
  } else if (std::filesystem::is_regular_file(place, code)) {
    files.emplace_back("", place);
  }
  if (files.empty()) {
    error = "nincs benne results.json";
    return std::nullopt;
  }
  Previous previous;
  for (const auto& [name, file] : files) {
    if (const std::optional<bool> passed = AllPassed(kit::WholeFile(file))) {
      previous.folders.emplace_back(name, *passed);
    }
  }
  if (previous.folders.empty()) {
    error = "egyik fájlja sem a listcheck-grade --json kimenete";
    return std::nullopt;
  }
  return previous;
}

Changes ChangesSince(const Previous& previous,
                     std::span<const FolderResult> results) {
  Changes changes;
  for (const FolderResult& result : results) {
    const std::string name = previous.folders.size() == 1 &&
                                     previous.folders[0].first.empty() &&
                                     results.size() == 1
                                 ? ""
                                 : JsonName(result.folder);
    const auto before = std::ranges::find(previous.folders, name,
                                          &std::pair<std::string, bool>::first);
    const bool holds = AllHold(result);
    if (before == previous.folders.end()) {
      changes.added.push_back(result.folder);
    } else if (before->second == holds) {
      changes.unchanged.push_back(result.folder);
    } else {
      (holds ? changes.fixed : changes.broken).push_back(result.folder);
    }
  }
  return changes;
}

std::string ChangeLines(const Changes& changes) {
  std::string out = NoteLines(
      "A legutóbbi futás óta: " + std::to_string(changes.fixed.size()) +
      " javult, " + std::to_string(changes.broken.size()) + " elromlott, " +
      std::to_string(changes.unchanged.size()) + " változatlan, " +
      std::to_string(changes.added.size()) + " új.");
  if (!changes.fixed.empty()) {
    out += NoteLines("Javult: " + Joined(changes.fixed) + ".");
  }
  if (!changes.broken.empty()) {
    out += NoteLines("Elromlott: " + Joined(changes.broken) + ".");
  }
  return out;
}

}  // namespace grade
