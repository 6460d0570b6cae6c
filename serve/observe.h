// How the server runs a step on the list type under test and what it reads
// of the list afterwards: the answer as the model writes its own, the error
// flag, and the record fields where the list has those of the data model.
// Templates over the implementation (a struct like undertest::UnderTest),
// instantiated by the server's entry file, the one file built for each
// list type, and by the tests for list types of their own. Nothing here
// compares or judges: the judge (deep/) does.

#ifndef LISTCHECK_SERVE_OBSERVE_H_
#define LISTCHECK_SERVE_OBSERVE_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "model/list_model.h"
#include "model/program.h"
#include "undertest/element_texts.h"
#include "undertest/is_empty_and_length.h"
#include "wire/fields.h"
#include "wire/names.h"

namespace serve {

template <typename List>
concept HasDataModelFields = requires(const List& list) {
  list.first == nullptr;
  list.current == nullptr;
  list.first->next == nullptr;
  list.first->previous == nullptr;
  undertest::BytesOf(list.first->value);
};

template <typename List>
concept HasErrorField = requires(const List& list) {
  { list.error } -> std::convertible_to<bool>;
};

template <typename List>
concept HasCountField = requires(const List& list) {
  { list.count } -> std::convertible_to<int>;
};

template <typename Pointer>
std::uintptr_t AddressOf(Pointer pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// The truth of a field or an answer. A bool's byte is read as it stands:
// one the list type left unset holds neither 0 nor 1, which read as a bool
// is undefined and may pass on as it is.
template <typename Value>
bool TruthOf(const Value& value) {
  if constexpr (std::is_same_v<Value, bool>) {
    unsigned char byte = 0;
    std::memcpy(&byte, &value, 1);
    return byte != 0;
  } else {
    return static_cast<bool>(value);
  }
}

// Reads the fields of `list` into `fields`, at most `bound` nodes of them.
template <HasDataModelFields List>
void ReadFields(const List& list, std::size_t bound,
                wire::RecordFields& fields) {
  using Node = std::remove_cvref_t<decltype(*list.first)>;
  fields.chain.clear();
  fields.current = AddressOf(list.current);
  for (const Node* node = list.first;
       node != nullptr && fields.chain.size() < bound; node = node->next) {
    wire::RecordFields::Node& read = fields.chain.emplace_back();
    read.address = AddressOf(node);
    read.next = AddressOf(node->next);
    read.previous = AddressOf(node->previous);
    read.value.assign(undertest::BytesOf(node->value));
  }
  if constexpr (HasErrorField<List>) {
    fields.error = TruthOf(list.error);
  }
  if constexpr (HasCountField<List>) {
    fields.count = static_cast<int>(list.count);
    fields.count_text = std::to_string(list.count);
  }
}

// How much of the stack below the caller's frame PaintStack fills, and
// with what: a bool read from it is true, an int negative, a pointer
// points nowhere.
inline constexpr std::size_t kPaintedStackBytes = 1024;
inline constexpr int kStackPattern = 0xA5;

// Fills the stack just below the caller's frame, where the frames of the
// step it calls next will be, so that a local the list type reads before
// it sets it holds the same wrong value in every run, not what an earlier
// step happened to leave there. Without the stack protector's guard, which
// would sit at the top of the area, where the step's first local goes.
#if defined(_MSC_VER)
__declspec(noinline, safebuffers)
#else
__attribute__((noinline, no_stack_protector))
#endif
    inline void PaintStack() {
  unsigned char area[kPaintedStackBytes];
  // Called through a volatile pointer: the compiler may not drop the fill
  // of an array that nothing reads.
  void* (*volatile const fill)(void*, int, std::size_t) = std::memset;
  fill(area, kStackPattern, sizeof area);
}

// Reads the error flag: the field where there is one, else TakeError on a
// copy, which leaves the list itself as it was.
template <typename List>
bool ErrorFlagOf(const List& list) {
  if constexpr (HasErrorField<List>) {
    return TruthOf(list.error);
  } else {
    List copy = list;
    PaintStack();
    return TruthOf(TakeError(copy));
  }
}

// The text a ReadCurrent is given, followed by bytes of a pattern that a
// ReadCurrent which writes past the text's end changes.
template <typename Text>
struct GuardedText {
  undertest::TextBox<Text> box;
  unsigned char guard[wire::kGuardBytes];
};

// How far past the text's end `guarded` was written: the bytes up to the
// last one changed; 0 where none was.
template <typename Text>
std::size_t WrittenPast(const GuardedText<Text>& guarded) {
  for (std::size_t i = wire::kGuardBytes; i > 0; --i) {
    if (guarded.guard[i - 1] != wire::kGuardPattern) return i;
  }
  return 0;
}

// `list = EmptyList`, the empty list made in this function's own frame,
// which lies where the stack was painted: a field that an EmptyList()
// function leaves unset then holds the pattern, not what the caller's
// frame held.
template <typename Implementation>
#if defined(_MSC_VER)
__declspec(noinline)
#else
__attribute__((noinline))
#endif
    void AssignEmpty(typename Implementation::List& list) {
  list = Implementation::Empty();
}

// Runs `step` on the implementation's list and gives its answer as
// model::ModelAnswer writes the model's.
template <typename Implementation>
std::string Answer(typename Implementation::List& list,
                   const model::Step& step) {
  using Text = typename Implementation::ElementText;
  // Each step's stack is painted right before its call, after the texts
  // it is given are made, whose own calls use the same stack.
  switch (step.operation) {
    case model::Operation::kReset:
      PaintStack();
      AssignEmpty<Implementation>(list);
      return "";
    case model::Operation::kIsEmpty:
      PaintStack();
      return model::TruthWord(TruthOf(IsEmpty(list)));
    case model::Operation::kLength:
      PaintStack();
      return std::to_string(static_cast<long long>(Length(list)));
    case model::Operation::kReadCurrent: {
      // The marker as the text type holds it: a short record cuts it.
      const undertest::TextBox<Text> marker =
          undertest::MakeText<Text>(wire::kReadMarker);
      GuardedText<Text> text{marker, {}};
      std::memset(text.guard, wire::kGuardPattern, wire::kGuardBytes);
      PaintStack();
      ReadCurrent(list, text.box.value);
      if (const std::size_t past = WrittenPast(text); past != 0) {
        return std::string(wire::kWrotePastText) + " (" + std::to_string(past) +
               " bájtot)";
      }
      const std::string_view read = undertest::BytesOf(text.box.value);
      return read == undertest::BytesOf(marker.value)
                 ? std::string(model::kUnchanged)
                 : model::Quoted(read);
    }
    case model::Operation::kIsFirst:
      PaintStack();
      return model::TruthWord(TruthOf(IsFirst(list)));
    case model::Operation::kIsLast:
      PaintStack();
      return model::TruthWord(TruthOf(IsLast(list)));
    case model::Operation::kTakeError:
      PaintStack();
      return model::TruthWord(TruthOf(TakeError(list)));
    case model::Operation::kToFirst:
      PaintStack();
      ToFirst(list);
      return "";
    case model::Operation::kToLast:
      PaintStack();
      ToLast(list);
      return "";
    case model::Operation::kNext:
      PaintStack();
      Next(list);
      return "";
    case model::Operation::kInsertAfter: {
      const undertest::TextBox<Text> text =
          undertest::MakeText<Text>(step.text);
      PaintStack();
      InsertAfter(list, text.value);
      return "";
    }
    case model::Operation::kInsertBefore: {
      const undertest::TextBox<Text> text =
          undertest::MakeText<Text>(step.text);
      PaintStack();
      InsertBefore(list, text.value);
      return "";
    }
  }
  return "";
}

// Runs `step` and reads what the judge compares: the answer and, when
// `observe`, the flag and at most `bound` nodes of the fields, none of
// them when `bound` is 0.
template <typename Implementation>
void Observe(typename Implementation::List& list, const model::Step& step,
             bool observe, std::size_t bound, wire::Observation& seen) {
  seen.answer = Answer<Implementation>(list, step);
  seen.flag = false;
  if (!observe) {
    seen.fields.reset();
    return;
  }
  seen.flag = ErrorFlagOf(list);
  if constexpr (HasDataModelFields<typename Implementation::List>) {
    if (bound == 0) {
      seen.fields.reset();
    } else {
      if (!seen.fields) seen.fields.emplace();
      ReadFields(list, bound, *seen.fields);
    }
  }
}

// The list for a picture: its count, its flag and its fields.
template <typename Implementation>
wire::Description Describe(typename Implementation::List& list,
                           std::size_t bound) {
  wire::Description description;
  PaintStack();
  description.length = static_cast<long long>(Length(list));
  description.flag = ErrorFlagOf(list);
  if constexpr (HasDataModelFields<typename Implementation::List>) {
    ReadFields(list, bound, description.fields.emplace());
  }
  return description;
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

// How the implementation names its things, for the judge's reports.
template <typename Implementation>
wire::Names NamesOf() {
  using List = typename Implementation::List;
  using Text = typename Implementation::ElementText;
  wire::Names names;
  names.list_namespace = Implementation::kNamespace;
  names.empty_list = Implementation::kEmptyList;
  names.text_shape = undertest::ShapeOf<Text>();
  if constexpr (undertest::PascalString<Text>) {
    names.text_shape = undertest::char_array_shape;
    names.text_reading_open = !Implementation::kCharArrayShapeNamed;
  }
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
  names.is_empty_by_reference = !undertest::IsEmptyTakesCopy<List>;
  names.length_by_reference = !undertest::LengthTakesCopy<List>;
  names.error_field = HasErrorField<List>;
  names.count_field = HasCountField<List>;
  names.link_fields = HasDataModelFields<List>;
  names.header = Implementation::kHeader;
  names.include_dir = Implementation::kIncludeDir;
  names.sources = Implementation::kSources;
  names.supplied = Implementation::kSupplied;
  names.supplied_dir = Implementation::kSuppliedDir;
  names.c_header = Implementation::kIsC;
  names.has_main = Implementation::kHasMain;
  return names;
}

}  // namespace serve

#endif  // LISTCHECK_SERVE_OBSERVE_H_
