// How code written for the user names the implementation's things: the
// C++ fragment of a report and the replay program (replay.h) call its
// operations as its header declares them and make its texts in its shape.

#ifndef LISTCHECK_DEEP_NAMES_H_
#define LISTCHECK_DEEP_NAMES_H_

#include <cstdint>
#include <string_view>

#include "deep/links.h"
#include "model/program.h"
#include "undertest/element_texts.h"

namespace deep {

struct Names {
  std::string_view list_namespace;  // "" for the global one
  std::string_view empty_list;      // "EmptyList", "EmptyList()" or "List{}"
  undertest::TextShape text_shape = undertest::TextShape::kString;
  bool length_first = true;    // a record: its length before its chars
  bool named_record = false;   // a record with `length` and `chars`
  bool text_has_data = false;  // a string type read by data(), size()
  // The operations that take a List* (a list type written in C), one bit
  // each by model::Operation.
  std::uint16_t by_pointer = 0;
  bool error_field = false;  // the flag can be read without TakeError
  bool count_field = false;
  bool link_fields = false;  // first, current, next, previous, value
  // How the replay program is built: see undertest::UnderTest.
  std::string_view header;
  std::string_view include_dir;
  std::string_view sources;
  bool c_header = false;
  bool has_main = false;
};

inline bool TakesPointer(const Names& names, model::Operation operation) {
  return (names.by_pointer >> static_cast<unsigned>(operation) & 1U) != 0;
}

template <typename List, typename Text>
std::uint16_t PointerOperations() {
  using model::Operation;
  std::uint16_t bits = 0;
  const auto mark = [&bits](Operation operation, bool takes_pointer) {
    if (takes_pointer) bits |= 1U << static_cast<unsigned>(operation);
  };
  mark(
      Operation::kIsEmpty, requires(const List* list) { IsEmpty(list); });
  mark(
      Operation::kLength, requires(const List* list) { Length(list); });
  mark(
      Operation::kReadCurrent,
      requires(List * list, Text & text) { ReadCurrent(list, text); });
  mark(
      Operation::kIsFirst, requires(List * list) { IsFirst(list); });
  mark(
      Operation::kIsLast, requires(List * list) { IsLast(list); });
  mark(
      Operation::kTakeError, requires(List * list) { TakeError(list); });
  mark(
      Operation::kToFirst, requires(List * list) { ToFirst(list); });
  mark(
      Operation::kToLast, requires(List * list) { ToLast(list); });
  mark(
      Operation::kNext, requires(List * list) { Next(list); });
  mark(
      Operation::kInsertAfter,
      requires(List * list, Text & text) { InsertAfter(list, text); });
  mark(
      Operation::kInsertBefore,
      requires(List * list, Text & text) { InsertBefore(list, text); });
  return bits;
}

template <typename Implementation>
Names NamesOf() {
  using List = typename Implementation::List;
  using Text = typename Implementation::ElementText;
  Names names;
  names.list_namespace = Implementation::kNamespace;
  names.empty_list = Implementation::kEmptyList;
  names.text_shape = undertest::ShapeOf<Text>();
  if constexpr (undertest::LengthAndCharsRecord<Text>) {
    Text text{};
    names.length_first = static_cast<const void*>(&undertest::LengthOf(text)) <
                         static_cast<const void*>(&undertest::CharsOf(text));
    names.named_record = undertest::LengthAndChars<Text>;
  }
  if constexpr (requires(const Text& text) {
                  text.data();
                  text.size();
                }) {
    names.text_has_data = !std::convertible_to<const Text&, std::string_view>;
  }
  names.by_pointer = PointerOperations<List, Text>();
  names.error_field = HasErrorField<List>;
  names.count_field = HasCountField<List>;
  names.link_fields = HasDataModelFields<List>;
  names.header = Implementation::kHeader;
  names.include_dir = Implementation::kIncludeDir;
  names.sources = Implementation::kSources;
  names.c_header = Implementation::kIsC;
  names.has_main = Implementation::kHasMain;
  return names;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_NAMES_H_
