#include "model/sketch.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "model/picture.h"

namespace model {
namespace {

// The next word of `line`, taken off it.
std::string_view Word(std::string_view& line) {
  const auto [word, rest] = FirstWord(line);
  line = rest;
  return word;
}

template <typename Number>
bool ReadNumber(std::string_view& line, Number& number) {
  const std::string_view word = Word(line);
  const auto [end, error] =
      std::from_chars(word.data(), word.data() + word.size(), number);
  return error == std::errc() && end == word.data() + word.size() &&
         !word.empty();
}

bool ReadFlag(std::string_view& line, bool& flag) {
  const std::string_view word = Word(line);
  flag = word == "1";
  return word == "0" || word == "1";
}

}  // namespace

Sketch SketchOfModel(const ModelList& list) {
  Sketch sketch;
  sketch.length = list.texts.size();
  sketch.current =
      list.cursor ? static_cast<long long>(*list.cursor) : kLinkEmpty;
  sketch.count = list.count;
  sketch.error = list.error;
  sketch.open_place = list.open_place.has_value();
  Elision elision{list.texts.size(), list.cursor};
  std::vector<std::string> gaps;  // the text picture's lines, not drawn here
  for (std::size_t i = 0; i < list.texts.size(); ++i) {
    if (!elision.Draws(i, false, gaps)) continue;
    const auto index = static_cast<long long>(i);
    sketch.elements.push_back(
        {i, list.texts[i], i + 1 < list.texts.size() ? index + 1 : kLinkEmpty,
         i > 0 ? index - 1 : kLinkEmpty});
  }
  return sketch;
}

bool NextAsItShould(const Sketch& sketch, std::size_t at) {
  const Sketch::Element& element = sketch.elements[at];
  return element.index + 1 < sketch.length
             ? element.next == static_cast<long long>(element.index) + 1
             : element.next == kLinkEmpty;
}

bool PreviousAsItShould(const Sketch& sketch, std::size_t at) {
  const Sketch::Element& element = sketch.elements[at];
  return element.previous == (element.index == 0
                                  ? kLinkEmpty
                                  : static_cast<long long>(element.index - 1));
}

std::string SketchLines(const std::vector<Sketch>& sketches) {
  std::string out;
  for (const Sketch& sketch : sketches) {
    out += "list " + std::to_string(sketch.links_read ? 1 : 0) + " " +
           std::to_string(sketch.length) + " " +
           std::to_string(sketch.current) + " " + std::to_string(sketch.count) +
           " " + std::to_string(sketch.error ? 1 : 0) + " " +
           std::to_string(sketch.open_place ? 1 : 0) + " " +
           OneLine(sketch.title) + "\n";
    for (const Sketch::Element& element : sketch.elements) {
      out += "element " + std::to_string(element.index) + " " +
             std::to_string(element.next) + " " +
             std::to_string(element.previous) + " " + OneLine(element.text) +
             "\n";
    }
  }
  return out;
}

std::optional<std::vector<Sketch>> SketchesOf(std::string_view lines) {
  std::vector<Sketch> sketches;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    const std::string_view kind = Word(line);
    if (kind == "list") {
      Sketch& sketch = sketches.emplace_back();
      if (!ReadFlag(line, sketch.links_read) ||
          !ReadNumber(line, sketch.length) ||
          !ReadNumber(line, sketch.current) ||
          !ReadNumber(line, sketch.count) || !ReadFlag(line, sketch.error) ||
          !ReadFlag(line, sketch.open_place)) {
        return std::nullopt;
      }
      std::optional<std::string> title = FromOneLine(line);
      if (!title) return std::nullopt;
      sketch.title = std::move(*title);
    } else if (kind == "element" && !sketches.empty()) {
      Sketch::Element element;
      if (!ReadNumber(line, element.index) || !ReadNumber(line, element.next) ||
          !ReadNumber(line, element.previous)) {
        return std::nullopt;
      }
      std::optional<std::string> text = FromOneLine(line);
      if (!text) return std::nullopt;
      element.text = std::move(*text);
      sketches.back().elements.push_back(std::move(element));
    } else {
      return std::nullopt;
    }
  }
  return sketches;
}

}  // namespace model
