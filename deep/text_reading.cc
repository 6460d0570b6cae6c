/*
 * Finds out by trial how a list type reads a char array's text. Each trial sets one reading in the
 * runner, then runs short programs that insert a text and read it back, heeding only differences
 * about texts. The Pascal reading is tried first and also stands when both fail, so the runner
 * ends in the reading returned.
 */
#include "deep/text_reading.h"

#include <array>
#include <optional>
#include <string>

#include "deep/wrapped.h"
#include "model/list_model.h"

namespace deep {

using model::Operation;
using undertest::TextShape;

model::Program TextProbe(std::string_view text) {
  return {{Operation::kReset, ""},
          {Operation::kInsertAfter, std::string(text)},
          {Operation::kReadCurrent, ""}};
}

bool IsAboutAText(const model::Program& program, const Difference& difference) {
  if (difference.failure != Failure::kDiffers) return false;
  if (difference.aspect == Aspect::kLinks) {
    return difference.link_fault == model::LinkFault::kText;
  }
  // The step indexes `program`, so the difference must come from a run of this same program.
  return difference.aspect == Aspect::kAnswer &&
         program[difference.step].operation == Operation::kReadCurrent;
}

namespace {

void ReadTextsAs(Isolated& runner, TextShape shape) {
  // Kept in the runner even when no child runs; a running one has to be told as well.
  runner.isolation.text_reading = shape;
  if (runner.isolation.child.running) SendReadTexts(runner.isolation);
}

// Returns true when no probe's text comes back other than it went in; a
// fault of another kind tells nothing of the reading.
bool RoundTrips(Isolated& runner) {
  // The longest, 255 characters, is the largest length a Pascal string's first byte can hold.
  const std::array<std::string, 3> texts = {
      "", "x", std::string(model::kMaxTextLength, 'p')};
  for (const std::string& text : texts) {
    const model::Program probe = TextProbe(text);
    const std::optional<Difference> difference = runner.Run(probe);
    if (difference && IsAboutAText(probe, *difference)) return false;
  }
  return true;
}

}  // namespace

TextShape LearnTextReading(Isolated& runner) {
  ReadTextsAs(runner, TextShape::kPascalString);
  if (RoundTrips(runner)) return TextShape::kPascalString;
  ReadTextsAs(runner, TextShape::kCString);
  if (RoundTrips(runner)) return TextShape::kCString;
  // The second trial left kCString set, so the runner is put back first.
  ReadTextsAs(runner, TextShape::kPascalString);
  return TextShape::kPascalString;
}

std::string TextReadingLine(const wire::Names& names) {
  const char* how = nullptr;
  if (names.text_shape == TextShape::kCString) {
    how = "NUL-lal lezárt C-szövegnek veszi";
  } else if (names.text_shape == TextShape::kPascalString) {
    how = "Pascal-szövegnek veszi: első bájtja a hossza";
  } else {
    return "";
  }
  return Wrapped(
      std::string("listcheck-deep: az ElementText char-tömbjét ") + how +
      (names.text_reading_open ? ", ahogy a lista-típus válaszai mutatják (a "
                                 "listcheck.conf text sora mást mondhat)."
                               : ", ahogy a beállítás mondja."));
}

}  // namespace deep
