// The list at a failing step as the teacher's page draws it, boxes and
// arrows: the elements drawn (as the text picture chooses them), where each
// one's links lead, the cursor, count and the error flag. The judge writes
// it to its result file in lines of its own, and the grading reads it back.

#ifndef LISTCHECK_MODEL_SKETCH_H_
#define LISTCHECK_MODEL_SKETCH_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_model.h"

namespace model {

// Where a link leads, besides an element's index (from 0).
inline constexpr long long kLinkEmpty = -1;
inline constexpr long long kLinkOutside = -2;  // to a node off the chain
inline constexpr long long kLinkFurther = -3;  // on, past the nodes read

struct Sketch {
  struct Element {
    std::size_t index = 0;  // in the list; a gap before where it jumps
    std::string text;
    long long next = kLinkEmpty;
    long long previous = kLinkEmpty;
  };
  std::string title;       // "A lépés után, a szabályok szerint"
  bool links_read = true;  // false: the list type's fields cannot be read
  std::vector<Element> elements;   // those drawn, in order
  std::size_t length = 0;          // on the chain, drawn or not
  long long current = kLinkEmpty;  // an index, kLinkEmpty or kLinkOutside
  long long count = 0;
  bool error = false;
  bool open_place = false;  // the new element may stand anywhere
};

// The model's list drawn (untitled): every link where it belongs.
Sketch SketchOfModel(const ModelList& list);

// Whether element `at` of `sketch` links on to the next one and back to
// the one before as a list's links must.
bool NextAsItShould(const Sketch& sketch, std::size_t at);
bool PreviousAsItShould(const Sketch& sketch, std::size_t at);

// The sketches as lines of text (no line end inside one, texts escaped),
// and back; nothing where the lines are not such.
std::string SketchLines(const std::vector<Sketch>& sketches);
std::optional<std::vector<Sketch>> SketchesOf(std::string_view lines);

}  // namespace model

#endif  // LISTCHECK_MODEL_SKETCH_H_
