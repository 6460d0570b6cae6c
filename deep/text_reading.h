// How a list type whose ElementText is a char array holds its texts: the
// length in the first byte (a Pascal string), or the characters ended by a
// NUL (a C string). Where the folder's setting does not name it, the judge
// learns it at the start of a run from programs that insert a text and
// read it back, of 0, 1 and 255 characters, under each reading.

#ifndef LISTCHECK_DEEP_TEXT_READING_H_
#define LISTCHECK_DEEP_TEXT_READING_H_

#include <string>
#include <string_view>

#include "deep/isolation.h"
#include "deep/run.h"
#include "model/program.h"
#include "undertest/element_texts.h"
#include "wire/names.h"

namespace deep {

// An insertion of `text` into the empty list, then ReadCurrent.
model::Program TextProbe(std::string_view text);

// Returns true when `difference`, of `program`, is about a text: what a
// ReadCurrent gave, or an element's text among the links.
bool IsAboutAText(const model::Program& program, const Difference& difference);

// Learns the reading in `runner`'s server, which makes and reads its texts
// in it from then on, also after a new start: kCString where only it
// round-trips every probe, else kPascalString, as before anything was
// learnt (a list type that copies the whole array takes either).
undertest::TextShape LearnTextReading(Isolated& runner);

// The report's line on how a char array's texts are read, "" for a text of
// another shape.
std::string TextReadingLine(const wire::Names& names);

}  // namespace deep

#endif  // LISTCHECK_DEEP_TEXT_READING_H_
