#include "deep/saved.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/list_model.h"
#include "utf8/paths.h"

namespace deep {
namespace {

constexpr std::string_view kHeader =
    "# listcheck-deep: a lista-típus szabálysértéseit mutató programok, "
    "soronként egy;\n"
    "# a listcheck-deep --failures FÁJL ezeket futtatja először.\n";

// Longer than any program the deep check makes, and any text it holds.
constexpr std::size_t kMostSteps = std::size_t{1} << 17;
constexpr std::size_t kLongestText = 1000;

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Reads a quoted text at the start of `line` into `text`.
bool ParseQuoted(std::string_view& line, std::string& text) {
  if (line.empty() || line.front() != '"') return false;
  line.remove_prefix(1);
  while (!line.empty() && line.front() != '"') {
    if (line.front() == '\\') {
      if (line.size() < 4 || line[1] != 'x') return false;
      const auto high = HexDigit(line[2]);
      const auto low = HexDigit(line[3]);
      if (!high || !low) return false;
      text += static_cast<char>(*high * 16 + *low);
      line.remove_prefix(4);
    } else {
      text += line.front();
      line.remove_prefix(1);
    }
    if (text.size() > kLongestText) return false;
  }
  if (line.empty()) return false;
  line.remove_prefix(1);
  return true;
}

// True when the rules decide `program` with its insertions' places left
// open, or followed where a list type puts them.
bool DecidedForSomeChoice(const model::Program& program) {
  if (model::IsJudged(program)) return true;
  return std::ranges::any_of(model::kOpenPlaces, [&](model::OpenPlace after) {
    return std::ranges::any_of(
        model::kOpenPlaces, [&](model::OpenPlace before) {
          return model::IsJudged(model::Followed(program, {after, before}));
        });
  });
}

}  // namespace

std::optional<model::Program> ParseProgram(std::string_view line) {
  model::Program program;
  while (!line.empty()) {
    if (line.front() == ' ') {
      line.remove_prefix(1);
      continue;
    }
    // A step on another list than a: its name first, "b.Next".
    std::uint8_t list = 0;
    if (line.size() > 2 && line[1] == '.' && line[0] >= 'a' &&
        line[0] < static_cast<char>('a' + model::kMostLists)) {
      list = static_cast<std::uint8_t>(line[0] - 'a');
      line.remove_prefix(2);
    }
    std::size_t name_end = 0;
    while (name_end < line.size() && line[name_end] != ' ' &&
           line[name_end] != '(' && line[name_end] != '*') {
      ++name_end;
    }
    const std::string_view name = line.substr(0, name_end);
    line.remove_prefix(name_end);
    std::optional<model::Operation> operation;
    for (std::size_t i = 0; i < model::kOperationNames.size(); ++i) {
      if (model::kOperationNames[i] == name) {
        operation = static_cast<model::Operation>(i);
      }
    }
    if (!operation) return std::nullopt;
    model::Step step{*operation, "", list};
    if (model::IsInsertion(*operation)) {
      if (line.empty() || line.front() != '(') return std::nullopt;
      line.remove_prefix(1);
      if (!ParseQuoted(line, step.text) || line.empty() ||
          line.front() != ')') {
        return std::nullopt;
      }
      line.remove_prefix(1);
    }
    // A run of equal steps: the step, "*" and how many times.
    std::size_t times = 1;
    if (!line.empty() && line.front() == '*') {
      line.remove_prefix(1);
      std::size_t digits = 0;
      times = 0;
      while (digits < line.size() && line[digits] >= '0' &&
             line[digits] <= '9' && times <= kMostSteps) {
        times = times * 10 + static_cast<std::size_t>(line[digits++] - '0');
      }
      if (digits == 0 || times == 0) return std::nullopt;
      line.remove_prefix(digits);
    }
    if (!line.empty() && line.front() != ' ') return std::nullopt;
    if (times > kMostSteps - program.size()) return std::nullopt;
    program.insert(program.end(), times, step);
  }
  // Its insertions are given the places the list type under test was seen
  // to choose when it runs: the rules decide it where some choice does.
  if (program.empty() || !DecidedForSomeChoice(program)) return std::nullopt;
  return program;
}

std::string ProgramLine(const model::Program& program) {
  std::string line;
  for (const model::Run& run : model::RunsOf(program)) {
    const model::Step& step = program[run.first];
    if (!line.empty()) line += ' ';
    if (step.list != 0) line += model::ListName(step.list) + ".";
    line += model::NameOf(step.operation);
    if (model::IsInsertion(step.operation)) {
      line += "(" + model::Quoted(step.text) + ")";
    }
    if (run.count > 1) line += "*" + std::to_string(run.count);
  }
  return line;
}

SavedPrograms ReadSaved(const std::string& path) {
  SavedPrograms saved;
  std::error_code error;
  if (!std::filesystem::exists(utf8::Path(path), error) && !error) {
    return saved;
  }
  std::ifstream file(utf8::Path(path), std::ios::binary);
  if (!file) {
    saved.error = "nem olvasható";
    return saved;
  }
  std::string line;
  for (std::size_t number = 1; std::getline(file, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::optional<model::Program> program = ParseProgram(line);
    if (!program) {
      saved.error = std::to_string(number) +
                    ". sora nem program, vagy olyat kérdez, amit a szabályok "
                    "nem döntenek el";
      return saved;
    }
    saved.programs.push_back(std::move(*program));
  }
  return saved;
}

bool WriteSaved(const std::string& path,
                const std::vector<model::Program>& programs) {
  std::ostringstream text;
  text << kHeader;
  for (const model::Program& program : programs) {
    text << ProgramLine(program) << '\n';
  }
  std::ofstream file(utf8::Path(path), std::ios::binary | std::ios::trunc);
  file << text.str();
  return static_cast<bool>(file.flush());
}

}  // namespace deep
