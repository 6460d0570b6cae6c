// How the list type under test names its things, as the server found it
// at compile time and tells the judge once, at its start: the report's C++
// fragment and the replay program call its operations as its header
// declares them and make its texts in its shape, and the judge compares
// what the fields let it compare.

#ifndef LISTCHECK_WIRE_NAMES_H_
#define LISTCHECK_WIRE_NAMES_H_

#include <cstdint>
#include <string>

#include "model/program.h"
#include "undertest/element_texts.h"

namespace wire {

struct Names {
  std::string list_namespace;  // "" for the global one
  std::string empty_list;      // "EmptyList", "EmptyList()" or "List{}"
  undertest::TextShape text_shape = undertest::TextShape::kString;
  // A char array whose reading no setting named: the judge learns it
  // (kPascalString or kCString) from the list type's answers.
  bool text_reading_open = false;
  bool length_first = true;    // a record: its length before its chars
  bool named_record = false;   // a record with `length` and `chars`
  bool text_has_data = false;  // a string type read by data(), size()
  // The operations that take a List* (a list type written in C), one bit
  // each by model::Operation.
  std::uint16_t by_pointer = 0;
  // IsEmpty and Length declared with a List& (or a List*), where the rules
  // give them a copy.
  bool is_empty_by_reference = false;
  bool length_by_reference = false;
  bool error_field = false;  // the flag can be read without TakeError
  bool count_field = false;
  bool link_fields = false;  // first, current, next, previous, value
  // How the replay program is built: see undertest::UnderTest.
  std::string header;
  std::string include_dir;
  std::string sources;  // one a line
  // Visual Studio's precompiled headers that the folder lacks, one a line,
  // and the folder of the empty ones the build took instead.
  std::string supplied;
  std::string supplied_dir;
  bool c_header = false;
  bool has_main = false;
  bool sanitized = false;  // built with the sanitizers, as the replay is then
};

inline bool TakesPointer(const Names& names, model::Operation operation) {
  return (names.by_pointer >> static_cast<unsigned>(operation) & 1U) != 0;
}

// The list type under test, as far as the judge sees it.
struct Subject {
  Names names;
  bool has_empty_list = true;  // false: List{} stands in for EmptyList
  std::string source_dir;      // its folder, for a sanitizer's lines
};

}  // namespace wire

#endif  // LISTCHECK_WIRE_NAMES_H_
