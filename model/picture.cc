/*
 * Turns a list and texts into plain lines for the report. DrawnModel passes the elements in index
 * order through an Elision, which decides which are drawn and writes the line of each gap before
 * the next drawn element. Picture then sets two such drawings beside or below each other,
 * measuring in Columns and not bytes, since the Hungarian words hold multi-byte characters. The
 * line helpers work apart from the drawing: OneLine and FromOneLine are inverses, as are
 * JoinedLines and SplitLines for lines without a newline.
 */
#include "model/picture.h"

#include <algorithm>

namespace model {
namespace {

constexpr std::size_t kShortText = 20;  // longer texts are cut
constexpr std::size_t kKeptCharacters = 10;
// A row is the indent of 2, the left line padded to 38 and a right line of at most 37: at most 77
// columns.
constexpr std::size_t kColumn = 38;  // two of them and a gap in 80

}  // namespace

std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others gives one per
    // character, so "é" (C3 A9) counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    // Must come before the next line: npos + 1 wraps to 0, which would remove nothing and loop
    // forever. A final newline adds no empty line: "a\n" gives just "a".
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  const std::size_t space = text.find(' ');
  // Both parts are views into `text`, which must outlive them. Only the first space is dropped: "a
  // b" gives "a" and " b".
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
}

std::string OneLine(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The backslash is escaped too, so that a backslash followed by n in the text reads back
    // differently from a newline.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> FromOneLine(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    // Steps on to the escaped character; a backslash that ends the line has none, so the line is
    // refused.
    if (++i == line.size()) return std::nullopt;
    switch (line[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::string ShortQuoted(std::string_view text) {
  if (text.size() <= kShortText) return Quoted(text);
  std::string quoted = Quoted(text.substr(0, kKeptCharacters));
  // The last character of the quoted text is its closing quote; the ellipsis goes just before it.
  quoted.insert(quoted.size() - 1, "…");
  return quoted + " (" + std::to_string(text.size()) + " karakter)";
}

std::string ElementLine(std::size_t index, std::string_view text,
                        bool current) {
  return std::string(current ? "> " : "  ") + std::to_string(index + 1) + ". " +
         ShortQuoted(text);
}

std::string FlagWord(bool error) { return error ? "beállítva" : "törölve"; }

std::string StateLine(long long count, bool error) {
  return "  count: " + std::to_string(count) +
         ", hibajelző: " + FlagWord(error);
}

bool Elision::Draws(std::size_t index, bool says_more,
                    std::vector<std::string>& lines) {
  constexpr std::size_t kEdge = 3;  // drawn at each end
  constexpr std::size_t kMostSayingMore = 5;
  // With 100 elements and the cursor at index 50, indexes 0-2, 49-51 and 97-99 are drawn, with
  // gaps of 46 and 45. The sums stand on the side that cannot go below zero: *cursor - 1 would
  // wrap at cursor 0.
  bool drawn = size <= kMostDrawn || index < kEdge || index + kEdge >= size ||
               (cursor && index + 1 >= *cursor && index <= *cursor + 1);
  // Elements drawn for their place use up this allowance too, so after five only place gets an
  // element drawn.
  if (says_more && (drawn || said_more < kMostSayingMore)) {
    ++said_more;
    drawn = true;
  }
  if (!drawn) {
    ++passed;
    return false;
  }
  // Before the caller adds the element's own line, so that the gap stands above it.
  End(lines);
  return true;
}

void Elision::End(std::vector<std::string>& lines) {
  if (passed == 0) return;
  lines.push_back("  … (" + std::to_string(passed) + " elem kihagyva) …");
  // Starts the next gap from zero; a second call in a row adds no line.
  passed = 0;
}

std::vector<std::string> DrawnModel(const ModelList& list) {
  std::vector<std::string> lines;
  if (list.texts.empty()) lines.emplace_back(kEmptyPicture);
  Elision elision{list.texts.size(), list.cursor};
  for (std::size_t i = 0; i < list.texts.size(); ++i) {
    if (elision.Draws(i, false, lines)) {
      lines.push_back(ElementLine(i, list.texts[i], list.cursor == i));
    }
  }
  elision.End(lines);
  if (!list.cursor && !list.texts.empty()) {
    lines.emplace_back(kNoCurrentPicture);
  }
  if (list.open_place) lines.emplace_back(kOpenPlacePicture);
  lines.push_back(StateLine(list.count, list.error));
  return lines;
}

std::string Picture(std::string_view left_title,
                    const std::vector<std::string>& left,
                    std::string_view right_title,
                    const std::vector<std::string>& right) {
  const auto fits = [](const std::vector<std::string>& lines) {
    return std::ranges::all_of(
        lines, [](const std::string& line) { return Columns(line) < kColumn; });
  };
  std::string out;
  // One line or title too wide on either side puts the whole picture one above the other.
  if (fits(left) && fits(right) && Columns(left_title) < kColumn &&
      Columns(right_title) < kColumn) {
    const auto padded = [](std::string_view line) {
      // The subtraction is unsigned and relies on the check above; as each line is under 38
      // columns, at least one space parts the two sides.
      return std::string(line) + std::string(kColumn - Columns(line), ' ');
    };
    out += "  " + padded(left_title) + std::string(right_title) + "\n";
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
      // Past the end of the left drawing an empty line is padded, so the right one keeps its
      // column.
      std::string line = "  " + padded(i < left.size() ? left[i] : "");
      if (i < right.size()) line += right[i];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }
  out += "  " + std::string(left_title) + "\n";
  for (const std::string& line : left) out += "  " + line + "\n";
  out += "  " + std::string(right_title) + "\n";
  for (const std::string& line : right) out += "  " + line + "\n";
  return out;
}

}  // namespace model
