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

// A number as SVG takes it.
std::string N(int value) { return std::to_string(value); }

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
  return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) +
         "\" y2=\"" + N(y2) + "\"" + (broken ? " class=\"broken\"" : "") + "/>";
}

// An arrow's head at (x, y), pointing along (dx, dy), one of them 0.
std::string Head(int x, int y, int dx, int dy, bool broken) {
  const int bx = x - 7 * dx;
  const int by = y - 7 * dy;
  const int sx = 4 * dy;
  const int sy = 4 * dx;
  return "<polygon points=\"" + N(x) + "," + N(y) + " " + N(bx + sx) + "," +
         N(by + sy) + " " + N(bx - sx) + "," + N(by - sy) + "\"" +
         (broken ? " class=\"broken-head\"" : " class=\"head\"") + "/>";
}

// A link's words centred at `x`, moved right where they would start left of
// the picture; `right` is how far the picture's words reach.
std::string Label(int x, int y, const std::string& text, int& right) {
  constexpr int kCharacterWidth = 6;  // of the labels' 11 px type, about
  const int half =
      kCharacterWidth * static_cast<int>(model::Columns(text)) / 2 + 2;
  x = std::max(x, half);
  right = std::max(right, x + half);
  return "<text x=\"" + N(x) + "\" y=\"" + N(y) +
         "\" class=\"link\" text-anchor=\"middle\">" + Escaped(text) +
         "</text>";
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

std::string Svg(const model::Sketch& sketch) {
  const Layout layout = LaidOut(sketch);
  // Room above the boxes only for a next that is not as it should be.
  bool next_broken = false;
  for (std::size_t i = 0; i < sketch.elements.size(); ++i) {
    next_broken = next_broken || !model::NextAsItShould(sketch, i);
  }
  const int top = next_broken ? 44 : kMargin;
  const int next_y = top + 15;
  const int previous_y = top + 31;
  const int bottom = top + kBoxHeight;
  std::string boxes;
  std::string arrows;
  std::string broken;
  int depth = 0;  // of the broken previous links drawn so far
  int right = layout.width;
  for (std::size_t i = 0; i < sketch.elements.size(); ++i) {
    const model::Sketch::Element& element = sketch.elements[i];
    const int x = layout.x[i];
    const int middle = x + kBoxWidth / 2;
    const bool current =
        sketch.current == static_cast<long long>(element.index);
    boxes += "<rect x=\"" + N(x) + "\" y=\"" + N(top) + "\" width=\"" +
             N(kBoxWidth) + "\" height=\"" + N(kBoxHeight) + "\" class=\"" +
             (current ? "node current" : "node") + "\"/>";
    boxes += "<text x=\"" + N(x + 6) + "\" y=\"" + N(top + 14) +
             "\" class=\"index\">" + std::to_string(element.index + 1) + "." +
             (current ? " aktuális" : "") + "</text>";
    boxes += "<text x=\"" + N(middle) + "\" y=\"" + N(top + 34) +
             "\" class=\"value\" text-anchor=\"middle\">" +
             Escaped(BoxText(element.text)) + "</text>";
    // A link as it should be is a plain arrow to its neighbour's side, or
    // nothing where it is empty at an end.
    if (model::NextAsItShould(sketch, i)) {
      if (element.next >= 0) {
        const int to = x + kBoxWidth + kSpace;
        arrows += Line(x + kBoxWidth, next_y, to - 1, next_y, false) +
                  Head(to, next_y, 1, 0, false);
      }
    } else if (const auto target = Drawn(sketch, element.next)) {
      // Back along the top to the box it leads to.
      const int from = middle + 12;
      const int to = layout.x[*target] + kBoxWidth / 2 - 12;
      broken +=
          "<path d=\"M" + N(from) + "," + N(top) + " C" + N(from) + ",14 " +
          N(to) + ",14 " + N(to) + "," + N(top - 1) + "\" class=\"broken\"/>" +
          Head(to, top, 0, 1, true) +
          Label((from + to) / 2, 10,
                "next" + Leads(element.next, element.index) + " (kör)", right);
    } else {
      const int to = x + kBoxWidth + kSpace / 2;
      broken += Line(x + kBoxWidth, next_y, to, top - 18, true) +
                Label(to, top - 22, "next" + Leads(element.next, element.index),
                      right);
    }
    if (model::PreviousAsItShould(sketch, i)) {
      if (element.previous >= 0) {
        arrows += Line(x, previous_y, x - kSpace + 1, previous_y, false) +
                  Head(x - kSpace, previous_y, -1, 0, false);
      }
      continue;
    }
    const int low = bottom + 16 + kDepth * depth++;
    const std::string words =
        "previous" + Leads(element.previous, element.index);
    if (const auto target = Drawn(sketch, element.previous)) {
      const int from = middle - 12;
      const int to = layout.x[*target] + kBoxWidth / 2 + 12;
      broken += "<path d=\"M" + N(from) + "," + N(bottom) + " C" + N(from) +
                "," + N(low) + " " + N(to) + "," + N(low) + " " + N(to) + "," +
                N(bottom + 1) + "\" class=\"broken\"/>" +
                Head(to, bottom, 0, -1, true) +
                Label((from + to) / 2, low + 12, words, right);
    } else {
      broken += Line(middle - 12, bottom, middle - 12, low, true) +
                Label(middle - 12, low + 12, words, right);
    }
  }
  std::string gaps;
  for (const int x : layout.gap_x) {
    gaps += "<text x=\"" + N(x) + "\" y=\"" + N(top + 27) +
            "\" class=\"gap\" text-anchor=\"middle\">…</text>";
  }
  const int height = bottom + kMargin + (depth == 0 ? 0 : 16 + kDepth * depth);
  const int width = std::max(layout.width, right + kMargin / 2);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" +
         N(width) + "\" height=\"" + N(height) + "\" viewBox=\"0 0 " +
         N(width) + " " + N(height) + "\"><title>" + Escaped(sketch.title) +
         "</title>" + boxes + gaps + arrows + broken + "</svg>";
}

}  // namespace

std::string Figure(const model::Sketch& sketch) {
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
  notes.push_back(model::StateLine(sketch.count, sketch.error).substr(2));
  for (const std::string& note : notes) {
    out += "<p class=\"state\">" + Escaped(note) + "</p>\n";
  }
  return out + "</figure>\n";
}

std::string Figures(const std::string& sketch_lines) {
  const std::optional<std::vector<model::Sketch>> sketches =
      model::SketchesOf(sketch_lines);
  if (!sketches || sketches->empty()) return "";
  std::string out = "<div class=\"pictures\">\n";
  for (const model::Sketch& sketch : *sketches) out += Figure(sketch);
  return out + "</div>\n";
}

}  // namespace grade
