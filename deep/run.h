// Runs a program on an implementation of the list type and on the model
// side by side, and finds the first step where they differ: in the answer,
// in the error flag after the step, or, where the implementation has the
// record fields of the data model, in the links (links.h).

#ifndef LISTCHECK_DEEP_RUN_H_
#define LISTCHECK_DEEP_RUN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "checker/element_texts.h"
#include "deep/links.h"
#include "model/list_model.h"
#include "model/program.h"

namespace deep {

struct Difference {
  std::size_t step;      // index into the program
  std::string what;      // what was compared: the answer, the flag, ...
  std::string expected;  // as the model has it; "" where `actual` says all
  std::string actual;    // as the implementation has it
};

// The text ReadCurrent is given to fill; a failing ReadCurrent leaves it.
inline constexpr std::string_view kReadMarker = "\x01unchanged\x01";

// Reads the error flag: the field where there is one, else TakeError on a
// copy, which leaves the list itself as it was.
template <typename List>
bool ErrorFlagOf(const List& list) {
  if constexpr (HasErrorField<List>) {
    return static_cast<bool>(list.error);
  } else {
    List copy = list;
    return static_cast<bool>(TakeError(copy));
  }
}

// Runs `step` on the implementation's list and gives its answer as
// model::ModelAnswer writes the model's.
template <typename Implementation>
std::string Answer(typename Implementation::List& list,
                   const model::Step& step) {
  using Text = typename Implementation::ElementText;
  switch (step.operation) {
    case model::Operation::kReset:
      list = Implementation::Empty();
      return "";
    case model::Operation::kIsEmpty:
      return model::TruthWord(static_cast<bool>(IsEmpty(list)));
    case model::Operation::kLength:
      return std::to_string(static_cast<long long>(Length(list)));
    case model::Operation::kReadCurrent: {
      // The marker as the text type holds it: a short record cuts it.
      const Text marker = checker::MakeText<Text>(kReadMarker);
      Text text = marker;
      ReadCurrent(list, text);
      const std::string read = checker::BytesOf(text);
      return read == checker::BytesOf(marker) ? std::string(model::kUnchanged)
                                              : model::Quoted(read);
    }
    case model::Operation::kIsFirst:
      return model::TruthWord(static_cast<bool>(IsFirst(list)));
    case model::Operation::kIsLast:
      return model::TruthWord(static_cast<bool>(IsLast(list)));
    case model::Operation::kTakeError:
      return model::TruthWord(static_cast<bool>(TakeError(list)));
    case model::Operation::kToFirst:
      ToFirst(list);
      return "";
    case model::Operation::kToLast:
      ToLast(list);
      return "";
    case model::Operation::kNext:
      Next(list);
      return "";
    case model::Operation::kInsertAfter:
      InsertAfter(list, checker::MakeText<Text>(step.text));
      return "";
    case model::Operation::kInsertBefore:
      InsertBefore(list, checker::MakeText<Text>(step.text));
      return "";
  }
  return "";
}

// Gives the first difference between the implementation and the model, or
// nothing when they agree on every step.
template <typename Implementation>
std::optional<Difference> RunProgram(const model::Program& program) {
  typename Implementation::List list = Implementation::Empty();
  model::ModelList expected;
  for (std::size_t i = 0; i < program.size(); ++i) {
    const std::string want = model::ModelAnswer(expected, program[i]);
    const std::string got = Answer<Implementation>(list, program[i]);
    if (got != want) return Difference{i, "a válasz eltér", want, got};
    const bool flag = ErrorFlagOf(list);
    if (flag != expected.error) {
      return Difference{i, "a hibajelző a lépés után eltér",
                        expected.error ? "beállítva" : "törölve",
                        flag ? "beállítva" : "törölve"};
    }
    if constexpr (HasDataModelFields<typename Implementation::List>) {
      if (auto links = CompareWithModel(list, expected)) {
        return Difference{i, "a lista szerkezete a lépés után eltér", "",
                          *links};
      }
    }
  }
  return std::nullopt;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_RUN_H_
