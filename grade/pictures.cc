#include "grade/pictures.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "grade/formats.h"
#include "model/picture.h"

namespace grade {
namespace {

constexpr int kBoxWidth = 104;
constexpr int kBoxHeight = 44;
constexpr int kSpace = 40;     // between two boxes, for their arrows
constexpr int kGapWidth = 36;  // "…" for the elements left out
constexpr int kMargin = 12;
constexpr int kDepth = 18;  // between the arcs of two broken previous links
constexpr std::size_t kBoxCharacters = 8;

// A coordinate as SVG takes it.
std::string Number(int value) { return std::to_string(value); }

// ` name="value"`, the value one of this file's own or escaped.
std::string Attribute(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=\"" + std::string(value) + "\"";
}
std::string Attribute(std::string_view name, int value) {
  return Attribute(name, Number(value));
}

// A text of the drawing at (x, y), `content` escaped already.
std::string Text(int x, int y, std::string_view kind, bool centred,
                 const std::string& content) {
  return "<text" + Attribute("x", x) + Attribute("y", y) +
         Attribute("class", kind) +
         (centred ? Attribute("text-anchor", "middle") : "") + ">" + content +
         "</text>";
}

// A dashed curve of a broken link.
std::string BrokenPath(const std::string& path) {
  return "<path" + Attribute("d", path) + Attribute("class", "broken") + "/>";
}

// The element's text as its box shows it: quoted, cut after a few
// characters, every control character a "?".
std::string BoxText(std::string_view text) {
  const std::string printable = Printable(text);
  std::size_t characters = 0;
  std::size_t end = 0;
  while (end < printable.size() && characters < kBoxCharacters) {
    ++end;
    while (end < printable.size() &&
           (static_cast<unsigned char>(printable[end]) & 0xC0) == 0x80) {
      ++end;
    }
    ++characters;
  }
  const bool cut = end < printable.size();
  return "\"" + printable.substr(0, end) + (cut ? "…" : "") + "\"";
}

std::string Line(int x1, int y1, int x2, int y2, bool broken) {
  return "<line" + Attribute("x1", x1) + Attribute("y1", y1) +
         Attribute("x2", x2) + Attribute("y2", y2) +
         (broken ? Attribute("class", "broken") : "") + "/>";
}

// An arrow's head at (x, y), pointing along (dx, dy), one of them 0.
std::string Head(int x, int y, int dx, int dy, bool broken) {
  const int bx = x - 7 * dx;
  const int by = y - 7 * dy;
  const int sx = 4 * dy;
  const int sy = 4 * dx;
  return "<polygon" +
         Attribute("points", Number(x) + "," + Number(y) + " " +
                                 Number(bx + sx) + "," + Number(by + sy) + " " +
                                 Number(bx - sx) + "," + Number(by - sy)) +
         Attribute("class", broken ? "broken-head" : "head") + "/>";
}

// A link's words centred at `x`, moved right where they would start left of
// the picture; `right` is how far the picture's words reach.
std::string Label(int x, int y, const std::string& text, int& right) {
  constexpr int kCharacterWidth = 6;  // of the labels' 11 px type, about
  const int half =
      kCharacterWidth * static_cast<int>(model::Columns(text)) / 2 + 2;
  x = std::max(x, half);
  right = std::max(right, x + half);
  return Text(x, y, "link", true, Escaped(text));
}

// Where a link that is not as it should be leads, in words.
std::string Leads(long long link, std::size_t from) {
  if (link == model::kLinkEmpty) return ": üres";
  if (link == model::kLinkOutside) return ": a láncon kívüli elem";
  if (link == model::kLinkFurther) return ": … (a lánc tovább tart)";
  if (link == static_cast<long long>(from)) return " → önmaga";
  return " → " + std::to_string(link + 1) + ".";
}

struct Layout {
  std::vector<int> x;      // of each element's box
  std::vector<int> gap_x;  // of each "…"
  int width = 0;
};

Layout LaidOut(const model::Sketch& sketch) {
  Layout layout;
  int x = kMargin;
  std::optional<std::size_t> last;
  // A slot of its own between two spaces, as a box has.
  const auto gap = [&layout, &x] {
    layout.gap_x.push_back(x + kGapWidth / 2);
    x += kGapWidth + kSpace;
  };
  for (const model::Sketch::Element& element : sketch.elements) {
    if (last ? element.index != *last + 1 : element.index != 0) gap();
    layout.x.push_back(x);
    x += kBoxWidth + kSpace;
    last = element.index;
  }
  if (last && *last + 1 < sketch.length) gap();
  layout.width = x - kSpace + kMargin;
  return layout;
}

// The index among the drawn elements of the one at `link`, if drawn.
std::optional<std::size_t> Drawn(const model::Sketch& sketch, long long link) {
  for (std::size_t i = 0; i < sketch.elements.size(); ++i) {
    if (static_cast<long long>(sketch.elements[i].index) == link) return i;
  }
  return std::nullopt;
}

// A drawing being made: where its rows are, and its parts so far.
struct Drawing {
  const model::Sketch& sketch;
  Layout layout;
  int top = kMargin;  // of the boxes
  std::string boxes{};
  std::string arrows{};  // the links as they should be
  std::string broken{};  // the others, with their words
  int depth = 0;         // of the broken previous links drawn so far
  int right = 0;         // how far the words reach
};

void DrawBox(Drawing& drawing, std::size_t at) {
  const model::Sketch::Element& element = drawing.sketch.elements[at];
  const int x = drawing.layout.x[at];
  const bool current =
      drawing.sketch.current == static_cast<long long>(element.index);
  drawing.boxes += "<rect" + Attribute("x", x) + Attribute("y", drawing.top) +
                   Attribute("width", kBoxWidth) +
                   Attribute("height", kBoxHeight) +
                   Attribute("class", current ? "node current" : "node") + "/>";
  drawing.boxes += Text(
      x + 6, drawing.top + 14, "index", false,
      std::to_string(element.index + 1) + "." + (current ? " aktuális" : ""));
  drawing.boxes += Text(x + kBoxWidth / 2, drawing.top + 34, "value", true,
                        Escaped(BoxText(element.text)));
}

// A next as it should be is an arrow to the right, to the next box or the
// gap before it, or nothing at the end; any other leads back along the
// top to the box it names, or is a stub with its words.
void DrawNext(Drawing& drawing, std::size_t at) {
  const model::Sketch& sketch = drawing.sketch;
  const model::Sketch::Element& element = sketch.elements[at];
  const int x = drawing.layout.x[at];
  const int top = drawing.top;
  const int y = top + 15;
  if (model::NextAsItShould(sketch, at)) {
    if (element.next < 0) return;
    const int to = x + kBoxWidth + kSpace;
    drawing.arrows +=
        Line(x + kBoxWidth, y, to - 1, y, false) + Head(to, y, 1, 0, false);
    return;
  }
  const std::string words = "next" + Leads(element.next, element.index);
  if (const auto target = Drawn(sketch, element.next)) {
    const int from = x + kBoxWidth / 2 + 12;
    const int to = drawing.layout.x[*target] + kBoxWidth / 2 - 12;
    drawing.broken +=
        BrokenPath("M" + Number(from) + "," + Number(top) + " C" +
                   Number(from) + ",14 " + Number(to) + ",14 " + Number(to) +
                   "," + Number(top - 1)) +
        Head(to, top, 0, 1, true) +
        Label((from + to) / 2, 10, words + " (kör)", drawing.right);
    return;
  }
  const int to = x + kBoxWidth + kSpace / 2;
  drawing.broken += Line(x + kBoxWidth, y, to, top - 18, true) +
                    Label(to, top - 22, words, drawing.right);
}

// A previous as it should be is an arrow to the left, or nothing at the
// start; any other leads below the boxes to the box it names, each a row
// lower than the last, or is a stub with its words.
void DrawPrevious(Drawing& drawing, std::size_t at) {
  const model::Sketch& sketch = drawing.sketch;
  const model::Sketch::Element& element = sketch.elements[at];
  const int x = drawing.layout.x[at];
  if (model::PreviousAsItShould(sketch, at)) {
    if (element.previous < 0) return;
    const int y = drawing.top + 31;
    drawing.arrows += Line(x, y, x - kSpace + 1, y, false) +
                      Head(x - kSpace, y, -1, 0, false);
    return;
  }
  const int bottom = drawing.top + kBoxHeight;
  const int low = bottom + 16 + kDepth * drawing.depth++;
  const std::string words = "previous" + Leads(element.previous, element.index);
  const int from = x + kBoxWidth / 2 - 12;
  if (const auto target = Drawn(sketch, element.previous)) {
    const int to = drawing.layout.x[*target] + kBoxWidth / 2 + 12;
    drawing.broken +=
        BrokenPath("M" + Number(from) + "," + Number(bottom) + " C" +
                   Number(from) + "," + Number(low) + " " + Number(to) + "," +
                   Number(low) + " " + Number(to) + "," + Number(bottom + 1)) +
        Head(to, bottom, 0, -1, true) +
        Label((from + to) / 2, low + 12, words, drawing.right);
    return;
  }
  drawing.broken += Line(from, bottom, from, low, true) +
                    Label(from, low + 12, words, drawing.right);
}

std::string Svg(const model::Sketch& sketch) {
  Drawing drawing{sketch, LaidOut(sketch)};
  drawing.right = drawing.layout.width;
  // Room above the boxes only for a next that is not as it should be.
  for (std::size_t i = 0; i < sketch.elements.size(); ++i) {
    if (!model::NextAsItShould(sketch, i)) drawing.top = 44;
  }
  for (std::size_t i = 0; i < sketch.elements.size(); ++i) {
    DrawBox(drawing, i);
    DrawNext(drawing, i);
    DrawPrevious(drawing, i);
  }
  std::string gaps;
  for (const int x : drawing.layout.gap_x) {
    gaps += Text(x, drawing.top + 27, "gap", true, "…");
  }
  const int height = drawing.top + kBoxHeight + kMargin +
                     (drawing.depth == 0 ? 0 : 16 + kDepth * drawing.depth);
  const int width = std::max(drawing.layout.width, drawing.right + kMargin / 2);
  return "<svg" + Attribute("xmlns", "http://www.w3.org/2000/svg") +
         Attribute("role", "img") + Attribute("width", width) +
         Attribute("height", height) +
         Attribute("viewBox", "0 0 " + Number(width) + " " + Number(height)) +
         "><title>" + Escaped(sketch.title) + "</title>" + drawing.boxes +
         gaps + drawing.arrows + drawing.broken + "</svg>";
}

}  // namespace

std::string Figure(const model::Sketch& sketch, const model::Sketch* rules) {
  std::string out = "<figure class=\"list\"><figcaption>" +
                    Escaped(sketch.title) + "</figcaption>\n";
  std::vector<std::string> notes;
  if (!sketch.links_read) {
    notes.emplace_back(
        "Az elemei nem rajzolhatók ki: ehhez a first, current, next, previous "
        "és value mező kellene; a hiányuk nem hiba.");
  } else if (sketch.elements.empty()) {
    notes.emplace_back("Nincs eleme.");
  } else {
    out += "<div class=\"scroll\">" + Svg(sketch) + "</div>\n";
    if (sketch.current == model::kLinkEmpty) {
      notes.emplace_back("Nincs aktuális elem.");
    } else if (sketch.current == model::kLinkOutside) {
      notes.emplace_back("A current a láncon kívüli elemre mutat.");
    }
  }
  if (sketch.open_place) notes.emplace_back("Az új elem helye szabad.");
  for (const std::string& note : notes) {
    out += "<p class=\"state\">" + Escaped(note) + "</p>\n";
  }
  // A value and, where it differs from the rules', marked with theirs.
  const auto value = [](const std::string& text, const std::string& theirs) {
    if (theirs.empty() || theirs == text) return Escaped(text);
    return "<strong class=\"differs\">" + Escaped(text) +
           "</strong> (a szabályok szerint " + Escaped(theirs) + ")";
  };
  out += "<p class=\"state\">count: " +
         value(std::to_string(sketch.count),
               rules == nullptr ? "" : std::to_string(rules->count)) +
         ", hibajelző: " +
         value(model::FlagWord(sketch.error),
               rules == nullptr ? "" : model::FlagWord(rules->error)) +
         "</p>\n";
  return out + "</figure>\n";
}

std::string Figures(const std::string& sketch_lines) {
  const std::optional<std::vector<model::Sketch>> sketches =
      model::SketchesOf(sketch_lines);
  if (!sketches || sketches->empty()) return "";
  std::string out = "<div class=\"pictures\">\n";
  // After a step that came back: the rules' list, then the list type's.
  const model::Sketch* rules =
      sketches->size() == 2 ? &sketches->front() : nullptr;
  for (const model::Sketch& sketch : *sketches) {
    out += Figure(sketch, &sketch == rules ? nullptr : rules);
  }
  return out + "</div>\n";
}

}  // namespace grade
