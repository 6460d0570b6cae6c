#include "grade/formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <utility>
#include <vector>

#include "grade/pictures.h"
#include "model/picture.h"

namespace grade {
namespace {

using model::Columns;

// `text` in `width` columns: padded, or cut at the front with "…".
std::string Cell(std::string_view text, std::size_t width) {
  if (Columns(text) > width) {
    while (Columns(text) > width - 1) {
      text.remove_prefix(1);
      while (!text.empty() &&
             (static_cast<unsigned char>(text.front()) & 0xC0) == 0x80) {
        text.remove_prefix(1);
      }
    }
    return "…" + std::string(text);
  }
  return std::string(text) + std::string(width - Columns(text), ' ');
}

// The first `count` characters of `text`, and the rest.
std::size_t BytesOfCharacters(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; at < text.size() && count > 0; --count) {
    ++at;
    while (at < text.size() &&
           (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
      ++at;
    }
  }
  return at;
}

// A folder's name in `width` columns: padded, or its head and its tail
// with "…" between, where names of one class differ.
std::string MiddleCell(std::string_view text, std::size_t width) {
  const std::size_t columns = Columns(text);
  if (columns <= width) {
    return std::string(text) + std::string(width - columns, ' ');
  }
  const std::size_t head = (width - 1) / 2;
  const std::size_t tail = width - 1 - head;
  return std::string(text.substr(0, BytesOfCharacters(text, head))) + "…" +
         std::string(text.substr(BytesOfCharacters(text, columns - tail)));
}

bool Separator(char c) {
  return c == '/' || c == '\\' || c == '_' || c == '-' || c == ' ' || c == '.';
}

}  // namespace

std::string NoteLines(std::string_view text) {
  constexpr std::size_t kWidth = 80;
  std::string out;
  std::string line;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line != "  " &&
        Columns(line) + 1 + Columns(word) > kWidth) {
      out += line + "\n";
      line = "  ";
    } else if (!line.empty() && line != "  ") {
      line += ' ';
    }
    line += word;
  }
  return out + line + "\n";
}

namespace {

std::string_view VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::kHolds:
      return "Igaz";
    case Verdict::kFails:
      return "Hamis";
    case Verdict::kUnfinished:
      return "leállt";
    case Verdict::kNotRun:
      break;
  }
  return "–";
}

std::string_view DeepWord(const FolderResult& result) {
  if (!result.built) {
    if (result.build_reason == kNoSubmission) return kNoSubmission;
    return result.timed_out ? "a fordítás kifutott" : "nem fordult le";
  }
  switch (result.deep) {
    case Deep::kAgrees:
      return "egyezik";
    case Deep::kDiffers:
      return "eltér";
    case Deep::kCrashed:
      return "összeomlott";
    case Deep::kHung:
      return "nem tért vissza";
    case Deep::kFailedToRun:
      return "nem futott";
    case Deep::kNotRun:
      break;
  }
  return "–";
}

std::string Seconds(double seconds) {
  std::array<char, 16> text{};
  static_cast<void>(std::snprintf(text.data(), text.size(), "%.1f s", seconds));
  std::string out(text.data());
  std::ranges::replace(out, '.', ',');  // the Hungarian decimal comma
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : ValidUtf8(text, false)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20) {
      std::array<char, 8> escape{};
      static_cast<void>(
          std::snprintf(escape.data(), escape.size(), "\\u%04x", byte));
      out += escape.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One check of a folder as the formats give it.
struct Check {
  std::string name;
  enum { kPassed, kFailed, kError, kSkipped } outcome;
  std::string message;
  std::string output;
};

std::vector<Check> ChecksOf(const FolderResult& result) {
  std::vector<Check> checks;
  checks.push_back({"fordítás", result.built ? Check::kPassed : Check::kError,
                    result.built ? "" : WhyNotBuilt(result), result.build_log});
  for (std::size_t i = 0; i < kAxioms.size(); ++i) {
    Check check{std::to_string(kAxioms[i]) + ". axióma", Check::kSkipped, "",
                result.bench_report};
    switch (result.verdicts[i]) {
      case Verdict::kHolds:
        check.outcome = Check::kPassed;
        break;
      case Verdict::kFails:
        check.outcome = Check::kFailed;
        check.message =
            "A(z) " + std::to_string(kAxioms[i]) + ". axióma teljesül? = Hamis";
        break;
      case Verdict::kUnfinished:
        check.outcome = Check::kError;
        check.message = result.unfinished;
        break;
      case Verdict::kNotRun:
        if (result.built) {
          check.outcome = Check::kError;
          check.message = result.timed_out ? "a mappa ideje lejárt"
                                           : "az ellenőrzés nem futott le";
        }
        break;
    }
    checks.push_back(std::move(check));
  }
  Check deep{"mély ellenőrzés", Check::kSkipped, "", result.deep_report};
  switch (result.deep) {
    case Deep::kAgrees:
      deep.outcome = Check::kPassed;
      if (!result.deep_checked.empty()) {
        deep.message = result.deep_checked + " egyezett a modellel";
      }
      break;
    case Deep::kDiffers:
      deep.outcome = Check::kFailed;
      deep.message = result.deep_rule;
      break;
    case Deep::kCrashed:
    case Deep::kHung:
    case Deep::kFailedToRun:
      deep.outcome = Check::kError;
      // "összeomlott: A(z) 2. lépésnél (InsertBefore("a")) ...".
      deep.message = std::string(DeepWord(result));
      if (!result.deep_fault.empty()) deep.message += ": " + result.deep_fault;
      break;
    case Deep::kNotRun:
      if (result.built && result.timed_out) {
        deep.outcome = Check::kError;
        deep.message = "a mappa ideje lejárt";
      }
      break;
  }
  checks.push_back(std::move(deep));
  return checks;
}

}  // namespace

std::string ValidUtf8(std::string_view text, bool for_xml) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80           ? 1
                         : (byte >> 5) == 0x6  ? 2
                         : (byte >> 4) == 0xE  ? 3
                         : (byte >> 3) == 0x1E ? 4
                                               : 0;
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= text.size() ||
          (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 0;
      }
    }
    // Overlong forms and the surrogates are not UTF-8 either.
    if (length == 2 && byte < 0xC2) length = 0;
    if (length == 3) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if ((byte == 0xE0 && next < 0xA0) || (byte == 0xED && next >= 0xA0)) {
        length = 0;
      }
    }
    if (length == 4) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if ((byte == 0xF0 && next < 0x90) || byte > 0xF4 ||
          (byte == 0xF4 && next >= 0x90)) {
        length = 0;
      }
    }
    const bool control = length == 1 && byte < 0x20 && byte != '\n' &&
                         byte != '\t' && byte != '\r';
    if (length == 0 || (for_xml && control)) {
      out += '?';
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : ValidUtf8(text, true)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// A line of a compiler's or a linker's that names an error: GCC's and
// Clang's "file:line:col: error:" (and "fatal error:"), GCC's in Hungarian
// ("hiba:"), MSVC's "file(line,col): error C2065:" and "error LNK2019:".
bool NamesAnError(std::string_view line) {
  constexpr std::array<std::string_view, 4> kMarks = {
      ": error:", ": fatal error:", ": hiba:", ": végzetes hiba:"};
  // MSVC's, followed by the error's number.
  constexpr std::array<std::string_view, 2> kNumbered = {"error C",
                                                         "error LNK"};
  const auto numbered = [line](std::string_view mark) {
    const std::size_t at = line.find(mark);
    const std::size_t code = at + mark.size();
    return at != std::string_view::npos && code < line.size() &&
           std::isdigit(static_cast<unsigned char>(line[code])) != 0;
  };
  return std::ranges::any_of(kMarks,
                             [line](std::string_view mark) {
                               return line.find(mark) != std::string_view::npos;
                             }) ||
         std::ranges::any_of(kNumbered, numbered);
}

// The log's lines, each without the carriage return a Windows tool leaves.
std::vector<std::string_view> Lines(std::string_view log) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = std::min(log.find('\n', at), log.size());
    std::string_view line = log.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::string BuildReason(std::string_view log) {
  const std::vector<std::string_view> lines = Lines(log);
  if (const auto error = std::ranges::find_if(lines, NamesAnError);
      error != lines.end()) {
    return std::string(*error);
  }
  // CMake's message: the indented lines under "CMake Error at ...", as one
  // sentence.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("CMake Error")) continue;
    std::string message;
    for (std::size_t k = i + 1; k < lines.size() && lines[k].starts_with(" ");
         ++k) {
      std::string_view words = lines[k];
      while (words.starts_with(' ')) words.remove_prefix(1);
      if (!message.empty()) message += ' ';
      message += words;
    }
    return message.empty() ? std::string(lines[i]) : message;
  }
  const auto last =
      std::ranges::find_if(lines.rbegin(), lines.rend(),
                           [](std::string_view line) { return !line.empty(); });
  return last == lines.rend() ? "" : std::string(*last);
}

std::string WhyNotBuilt(const FolderResult& result) {
  return result.build_reason.empty() ? BuildReason(result.build_log)
                                     : result.build_reason;
}

std::string Printable(std::string_view text) {
  std::string out = ValidUtf8(text, false);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out[i] = '?';
    } else if (byte == 0xC2 && i + 1 < out.size() &&
               static_cast<unsigned char>(out[i + 1]) < 0xA0) {
      out.replace(i, 2, "?");  // U+0080 to U+009F
    }
  }
  return out;
}

std::vector<std::string> ShownNames(std::span<const FolderResult> results) {
  std::vector<std::string> names;
  std::ranges::transform(
      results, std::back_inserter(names),
      [](const FolderResult& result) { return Printable(result.folder); });
  if (names.size() < 2) return names;
  std::size_t prefix = names.front().size();
  std::size_t suffix = names.front().size();
  std::size_t shortest = names.front().size();
  for (const std::string& name : names) {
    const std::string& first = names.front();
    std::size_t same = 0;
    while (same < prefix && same < name.size() && name[same] == first[same]) {
      ++same;
    }
    prefix = same;
    same = 0;
    while (same < suffix && same < name.size() &&
           name[name.size() - 1 - same] == first[first.size() - 1 - same]) {
      ++same;
    }
    suffix = same;
    shortest = std::min(shortest, name.size());
  }
  // At a separator only: "holds" and "hang" keep their "h".
  while (prefix > 0 && !Separator(names.front()[prefix - 1])) --prefix;
  while (suffix > 0 &&
         !Separator(names.front()[names.front().size() - suffix])) {
    --suffix;
  }
  if (prefix + suffix >= shortest) return names;
  for (std::string& name : names) {
    name = name.substr(prefix, name.size() - prefix - suffix);
  }
  return names;
}

std::string WhyItFailed(const FolderResult& result) {
  if (!result.built) {
    return result.timed_out ? "a fordítás nem fejeződött be időben"
                            : WhyNotBuilt(result);
  }
  // The operation and the step the deep check found, before the axioms'
  // line, which names neither.
  if ((result.deep == Deep::kCrashed || result.deep == Deep::kHung) &&
      !result.deep_fault.empty()) {
    return result.deep_fault;
  }
  if (!result.unfinished.empty()) return result.unfinished;
  if (!result.deep_rule.empty()) {
    return "A megszegett szabály: " + result.deep_rule;
  }
  if (result.timed_out) return "a mappa ideje lejárt";
  return std::string(DeepWord(result));
}

std::string Table(std::span<const FolderResult> results) {
  const std::vector<std::string> names = ShownNames(results);
  std::string out = Cell("mappa", 24) + " ";
  for (const int axiom : kAxioms) out += Cell(std::to_string(axiom) + ".", 7);
  out += Cell("mély ellenőrzés", 18) + " idő\n";
  std::string notes;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FolderResult& result = results[i];
    const std::string& folder = names[i];
    out += MiddleCell(folder, 24) + " ";
    for (const Verdict verdict : result.verdicts) {
      out += Cell(VerdictWord(verdict), 7);
    }
    out += Cell(DeepWord(result), 18) + " " + Seconds(result.seconds) + "\n";
    if (AllHold(result)) continue;
    ++failed;
    const std::string why = WhyItFailed(result);
    notes += NoteLines(folder + ": " + Printable(why));
  }
  out += notes;
  out += std::to_string(results.size()) +
         " mappa: " + std::to_string(results.size() - failed) + " rendben, " +
         std::to_string(failed) + " hibás.\n";
  return out;
}

namespace {

// One line of `text` in Markdown, as text: nothing in it marks anything up.
// The entities of HTML stand for <, > and &, which GitHub's Markdown reads
// as HTML; a backslash before each character Markdown gives a meaning.
std::string MarkdownText(std::string_view text) {
  std::string out;
  for (const char c : Escaped(Printable(text))) {
    if (std::string_view("\\|`*_[]#!~").find(c) != std::string_view::npos) {
      out += '\\';
    }
    out += c;
  }
  return out;
}

// `text` as a fenced block, its fence longer than any run of backticks in
// it, and at most `most` of its lines.
std::string Fenced(std::string_view text, std::size_t most) {
  std::string kept;
  std::size_t lines = 0;
  const std::string valid = ValidUtf8(text, false);
  for (const std::string_view line : Lines(valid)) {
    if (++lines > most) {
      kept += "…\n";
      break;
    }
    kept += std::string(line) + "\n";
  }
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : kept) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  return fence + "text\n" + kept + fence + "\n";
}

}  // namespace

std::string Markdown(std::span<const FolderResult> results) {
  // A report as long as a terminal shows: the page of a CI job is
  // limited (GitHub's step summary to 1 MiB).
  constexpr std::size_t kReportLines = 150;
  const std::vector<std::string> names = ShownNames(results);
  std::size_t failed = 0;
  std::string table = "| mappa |";
  for (const int axiom : kAxioms) table += " " + std::to_string(axiom) + ". |";
  table += " mély ellenőrzés | idő |\n| --- |";
  for (std::size_t i = 0; i < kAxioms.size(); ++i) table += " --- |";
  table += " --- | --- |\n";
  std::string failures;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FolderResult& result = results[i];
    table += "| " + MarkdownText(names[i]) + " |";
    for (const Verdict verdict : result.verdicts) {
      table += " " + std::string(VerdictWord(verdict)) + " |";
    }
    table += " " + std::string(DeepWord(result)) + " | " +
             Seconds(result.seconds) + " |\n";
    if (AllHold(result)) continue;
    ++failed;
    failures += "\n### " + MarkdownText(names[i]) + "\n\n" +
                MarkdownText(WhyItFailed(result)) + "\n\n";
    const std::string& report =
        result.built ? result.deep_report : result.build_log;
    if (!report.empty()) failures += Fenced(report, kReportLines);
  }
  return "## listcheck\n\n" + std::to_string(results.size()) +
         " mappa: " + std::to_string(results.size() - failed) + " rendben, " +
         std::to_string(failed) + " hibás.\n\n" + table + failures;
}

std::string JUnit(std::span<const FolderResult> results) {
  std::string suites;
  std::size_t tests = 0;
  std::size_t failures = 0;
  std::size_t errors = 0;
  double seconds = 0;
  // Named as the table names them: steady from run to run, for CI's
  // history of each test.
  const std::vector<std::string> names = ShownNames(results);
  for (std::size_t index = 0; index < results.size(); ++index) {
    const FolderResult& result = results[index];
    const std::vector<Check> checks = ChecksOf(result);
    std::size_t suite_failures = 0;
    std::size_t suite_errors = 0;
    std::size_t skipped = 0;
    std::string cases;
    for (const Check& check : checks) {
      cases += "    <testcase name=\"" + Escaped(check.name) +
               "\" classname=\"" + Escaped(names[index]) + "\">\n";
      switch (check.outcome) {
        case Check::kPassed:
          break;
        case Check::kFailed:
          ++suite_failures;
          cases += "      <failure message=\"" + Escaped(check.message) +
                   "\" type=\"eltérés\">" + Escaped(check.output) +
                   "</failure>\n";
          break;
        case Check::kError:
          ++suite_errors;
          cases += "      <error message=\"" + Escaped(check.message) +
                   R"(" type="hiba">)" + Escaped(check.output) + "</error>\n";
          break;
        case Check::kSkipped:
          ++skipped;
          cases += "      <skipped/>\n";
          break;
      }
      if (check.outcome == Check::kPassed && !check.output.empty()) {
        cases +=
            "      <system-out>" + Escaped(check.output) + "</system-out>\n";
      }
      cases += "    </testcase>\n";
    }
    std::array<char, 32> time{};
    static_cast<void>(
        std::snprintf(time.data(), time.size(), "%.3f", result.seconds));
    suites += "  <testsuite name=\"" + Escaped(names[index]) + "\" tests=\"" +
              std::to_string(checks.size()) + "\" failures=\"" +
              std::to_string(suite_failures) + "\" errors=\"" +
              std::to_string(suite_errors) + "\" skipped=\"" +
              std::to_string(skipped) + "\" time=\"" + time.data() + "\">\n" +
              cases + "  </testsuite>\n";
    tests += checks.size();
    failures += suite_failures;
    errors += suite_errors;
    seconds += result.seconds;
  }
  std::array<char, 32> time{};
  static_cast<void>(std::snprintf(time.data(), time.size(), "%.3f", seconds));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<testsuites name=\"listcheck\" tests=\"" +
         std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
         "\" errors=\"" + std::to_string(errors) + "\" time=\"" + time.data() +
         "\">\n" + suites + "</testsuites>\n";
}

int Points(const FolderResult& result, const Weights& weights) {
  const std::vector<Check> checks = ChecksOf(result);
  int score = 0;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    if (checks[i].outcome == Check::kPassed) score += weights.points[i];
  }
  return score;
}

int MostPoints(const Weights& weights) {
  return std::accumulate(weights.points.begin(), weights.points.end(), 0);
}

std::string GradescopeJson(const FolderResult& result, const Weights& weights) {
  const std::vector<Check> checks = ChecksOf(result);
  std::string tests;
  int score = 0;
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const Check& check = checks[i];
    const int points = weights.points[i];
    const bool passed = check.outcome == Check::kPassed;
    score += passed ? points : 0;
    if (!tests.empty()) tests += ",\n";
    std::string output = check.message;
    if (!check.output.empty() && !passed) output += "\n\n" + check.output;
    tests += "    {\"name\": " + JsonString(check.name) +
             ", \"score\": " + std::to_string(passed ? points : 0) +
             ", \"max_score\": " + std::to_string(points) + R"(, "status": )" +
             (passed ? "\"passed\"" : "\"failed\"") +
             ", \"output\": " + JsonString(output) + "}";
  }
  // What Gradescope shows above the tests, and the run's whole seconds.
  const std::string summary =
      AllHold(result) ? "Minden ellenőrzés teljesül." : WhyItFailed(result);
  return "{\n  \"score\": " + std::to_string(score) +
         ",\n  \"execution_time\": " +
         std::to_string(static_cast<long>(std::ceil(result.seconds))) +
         ",\n  \"output\": " + JsonString(summary) + ",\n  \"tests\": [\n" +
         tests + "\n  ]\n}\n";
}

namespace {

std::string HtmlCell(std::string_view text, std::string_view kind) {
  return "<td class=\"" + std::string(kind) + "\">" + Escaped(text) + "</td>";
}

std::string_view CellKind(Verdict verdict) {
  switch (verdict) {
    case Verdict::kHolds:
      return "holds";
    case Verdict::kFails:
      return "fails";
    case Verdict::kUnfinished:
      return "error";
    case Verdict::kNotRun:
      break;
  }
  return "none";
}

// Folders by a key, in the order each key first shows: the key, and the
// indices of its folders.
using FolderGroups =
    std::vector<std::pair<std::string, std::vector<std::size_t>>>;

void AddToGroup(FolderGroups& groups, const std::string& key,
                std::size_t index) {
  auto group = std::ranges::find(groups, key, &FolderGroups::value_type::first);
  if (group == groups.end()) {
    groups.emplace_back(key, std::vector<std::size_t>{});
    group = groups.end() - 1;
  }
  group->second.push_back(index);
}

// The link to the reports of folder `index`, named as the table names it
// (`names`).
std::string FolderLink(std::span<const std::string> names, std::size_t index) {
  return "<a href=\"#mappa-" + std::to_string(index + 1) + "\">" +
         Escaped(names[index]) + "</a>";
}

// The links to folders `members`, a comma between them.
std::string FolderLinks(std::span<const std::string> names,
                        std::span<const std::size_t> members) {
  std::string links;
  for (const std::size_t member : members) {
    if (!links.empty()) links += ", ";
    links += FolderLink(names, member);
  }
  return links;
}

}  // namespace

std::string Html(std::span<const FolderResult> results,
                 const Changes* changes) {
  // The folders that need the teacher first, in a group that is open; the
  // ones that hold below, folded.
  std::string failing_rows;
  std::string holding_rows;
  std::string reports;
  // Every folder named as the table names it.
  const std::vector<std::string> names = ShownNames(results);
  std::size_t not_built = 0;
  std::size_t not_handed_in = 0;
  std::size_t stopped = 0;
  std::size_t differing = 0;
  // The folders of each first fault, by its rule and shrunk program.
  FolderGroups groups;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FolderResult& result = results[i];
    const std::string anchor = "mappa-" + std::to_string(i + 1);
    const std::string link = FolderLink(names, i);
    std::string row = "<tr><td>" + link + "</td>";
    for (const Verdict verdict : result.verdicts) {
      row += HtmlCell(VerdictWord(verdict), CellKind(verdict));
    }
    const bool deep_holds = result.deep == Deep::kAgrees;
    row += "<td class=\"" + std::string(deep_holds ? "holds" : "fails") +
           "\"><a href=\"#" + anchor + "\">" + Escaped(DeepWord(result)) +
           "</a></td>" + HtmlCell(Seconds(result.seconds), "time") + "</tr>\n";
    if (AllHold(result)) {
      holding_rows += row;
    } else {
      failing_rows += row;
      if (result.build_reason == kNoSubmission) {
        ++not_handed_in;
      } else if (!result.built) {
        ++not_built;
      } else if (result.deep == Deep::kDiffers ||
                 result.deep == Deep::kAgrees) {
        ++differing;  // an axiom "Hamis" breaks a rule too
      } else {
        ++stopped;
      }
    }
    reports +=
        "<section id=\"" + anchor + "\"><h2>" + Escaped(names[i]) + "</h2>\n";
    if (!result.built) {
      reports += "<h3>A fordítás</h3><div class=\"scroll\"><pre>" +
                 Escaped(result.build_log) + "</pre></div>\n";
    } else {
      reports += "<h3>A négy axióma</h3><div class=\"scroll\"><pre>" +
                 Escaped(result.bench_report) + "</pre></div>\n";
      reports += "<h3>A mély ellenőrzés</h3>\n" +
                 Figures(result.deep_sketches) + "<div class=\"scroll\"><pre>" +
                 Escaped(result.deep_report) + "</pre></div>\n";
    }
    reports += "</section>\n";
    const std::string& program = result.deep_program;
    if (program.empty()) continue;
    AddToGroup(groups, result.deep_rule + "\n" + program, i);
  }
  std::ranges::stable_sort(groups, [](const auto& a, const auto& b) {
    return a.second.size() > b.second.size();
  });
  std::string common;
  for (const auto& [key, members] : groups) {
    const std::size_t split = key.find('\n');
    common += "<tr><td class=\"count\">" + std::to_string(members.size()) +
              "</td><td>" + Escaped(key.substr(0, split)) +
              "</td><td><pre class=\"program\">" +
              Escaped(key.substr(split + 1)) + "</pre></td><td>" +
              FolderLinks(names, members) + "</td></tr>\n";
  }
  // Folders that differ from the model and gave the same answers to every
  // program of the run, together.
  FolderGroups alike;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const FolderResult& result = results[i];
    if (result.deep_answers.empty() || result.deep == Deep::kAgrees) continue;
    AddToGroup(alike, result.deep_answers, i);
  }
  std::string alike_list;
  for (const auto& [answers, members] : alike) {
    if (members.size() >= 2) {
      alike_list += "<li>" + FolderLinks(names, members) + "</li>\n";
    }
  }
  std::string header = "<tr><th>mappa</th>";
  for (const int axiom : kAxioms) {
    header += "<th>" + std::to_string(axiom) + ". axióma</th>";
  }
  header += "<th>mély ellenőrzés</th><th>idő</th></tr>\n";
  const std::size_t failed = not_built + not_handed_in + stopped + differing;
  std::string summary = std::to_string(results.size()) +
                        " mappa: " + std::to_string(results.size() - failed) +
                        " rendben, " + std::to_string(failed) + " hibás";
  if (failed > 0) {
    summary += " (" + std::to_string(differing) + " eltér a szabályoktól, " +
               std::to_string(stopped) + " leállt vagy nem tért vissza, " +
               std::to_string(not_built) + " nem fordult le";
    if (not_handed_in > 0) {
      summary += ", " + std::to_string(not_handed_in) + " " +
                 std::string(kNoSubmission);
    }
    summary += ")";
  }
  // What changed since the earlier run, the folders fixed and broken
  // linked to their rows' reports.
  std::string since;
  if (changes != nullptr) {
    const auto linked = [&results,
                         &names](const std::vector<std::string>& folders) {
      std::vector<std::size_t> members(folders.size());
      std::ranges::transform(
          folders, members.begin(), [&results](const std::string& folder) {
            return static_cast<std::size_t>(
                std::ranges::find(results, folder, &FolderResult::folder) -
                results.begin());
          });
      return members.empty() ? "" : " (" + FolderLinks(names, members) + ")";
    };
    since = "<p id=\"valtozas\">A legutóbbi futás óta: " +
            std::to_string(changes->fixed.size()) + " javult" +
            linked(changes->fixed) + ", " +
            std::to_string(changes->broken.size()) + " elromlott" +
            linked(changes->broken) + ", " +
            std::to_string(changes->unchanged.size()) + " változatlan, " +
            std::to_string(changes->added.size()) + " új.</p>\n";
  }
  const auto table = [&header](std::string_view id, const std::string& rows) {
    return R"(<div class="scroll"><table id=")" + std::string(id) + "\">\n" +
           header + rows + "</table></div>\n";
  };
  return "<!DOCTYPE html>\n<html lang=\"hu\">\n<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, "
         "initial-scale=1\">\n"
         "<title>A lista-típusok ellenőrzése</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 1em; max-width: 80em; }\n"
         "table { border-collapse: collapse; margin-bottom: 1em; }\n"
         "td, th { border: 1px solid #bbb; padding: 0.3em 0.6em; "
         "vertical-align: top; }\n"
         ".holds { background: #dfd; } .fails { background: #fdd; }\n"
         ".error { background: #fc9; } .none { color: #595959; }\n"
         ".count { font-weight: bold; text-align: right; }\n"
         // A report keeps its 80 columns; a narrow screen scrolls its box,
         // never the page.
         "pre { white-space: pre; margin: 0; }\n"
         ".scroll { overflow-x: auto; max-width: 100%; }\n"
         "summary { font-weight: bold; margin: 0.5em 0; cursor: pointer; }\n"
         "section { border-top: 1px solid #bbb; margin-top: 1em; }\n"
         // A folder's long path breaks where it must, not the page.
         "h2, p { overflow-wrap: anywhere; }\n"
         // On a phone every row's verdicts fit the screen: smaller type,
         // a name and a verdict that wrap, no time.
         "@media (max-width: 40em) {\n"
         "  #hibas, #rendben { font-size: 0.8em; }\n"
         "  #hibas td, #hibas th, #rendben td, #rendben th { "
         "padding: 0.2em 0.3em; }\n"
         "  #hibas td:first-child, #rendben td:first-child { "
         "overflow-wrap: anywhere; min-width: 5em; }\n"
         "  #hibas tr > :nth-child(7), #rendben tr > :nth-child(7) { "
         "display: none; }\n"
         "}\n"
         // The list at the failing step: boxes and arrows, a broken link
         // dashed and named.
         ".pictures { display: flex; flex-wrap: wrap; gap: 0 2em; }\n"
         "figure.list { margin: 0.5em 0; min-width: 0; max-width: 100%; }\n"
         "figcaption { font-weight: bold; }\n"
         "p.state { margin: 0.2em 0; }\n"
         ".node { fill: #fff; stroke: #222; stroke-width: 1.5; }\n"
         ".node.current { fill: #fff4c2; stroke-width: 3.5; }\n"
         "svg line { stroke: #222; stroke-width: 1.5; }\n"
         ".head { fill: #222; } .broken-head { fill: #b00020; }\n"
         "svg .broken { stroke: #b00020; stroke-width: 2; "
         "stroke-dasharray: 6 3; fill: none; }\n"
         "svg text { font-family: sans-serif; font-size: 11px; fill: #222; }\n"
         "svg text.value { font-family: monospace; font-size: 14px; }\n"
         "svg text.gap { font-size: 20px; }\n"
         "svg text.link { fill: #b00020; }\n"
         ".differs { color: #b00020; }\n"
         "</style>\n</head>\n<body>\n"
         "<h1>A lista-típusok ellenőrzése</h1>\n<p id=\"osszegzes\">" +
         summary + ".</p>\n" + since +
         (common.empty()
              ? std::string()
              : "<h2>Közös hibák</h2>\n<p>A mappák az első hibájuk "
                "legkisebb programja szerint.</p>\n<div class=\"scroll\">"
                "<table id=\"kozos\">\n"
                "<tr><th>hány mappa</th><th>a megszegett szabály</th>"
                "<th>a legkisebb program</th><th>mappák</th></tr>\n" +
                    common + "</table></div>\n") +
         (alike_list.empty()
              ? std::string()
              : "<h2>Egyformán válaszoló mappák</h2>\n<p>Ezek a mappák a "
                "futás minden programjára ugyanazt válaszolták, hibáikban "
                "is. Ez csak jelzés, nem bizonyíték: egy gyakori hiba vagy "
                "egy közös kiindulás is adhatja.</p>\n<ul id=\"egyforma\">\n" +
                    alike_list + "</ul>\n") +
         "<h2>A mappák</h2>\n" +
         (failing_rows.empty()
              ? std::string()
              : "<details open><summary>Hibás (" + std::to_string(failed) +
                    ")</summary>\n" + table("hibas", failing_rows) +
                    "</details>\n") +
         (holding_rows.empty()
              ? std::string()
              : "<details><summary>Rendben (" +
                    std::to_string(results.size() - failed) + ")</summary>\n" +
                    table("rendben", holding_rows) + "</details>\n") +
         reports + "</body>\n</html>\n";
}

}  // namespace grade
