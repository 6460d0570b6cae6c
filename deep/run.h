// Runs a program on an implementation of the list type and on the model
// side by side, and finds the first step where they differ: in the answer,
// in the error flag after the step, or, where the implementation has the
// record fields of the data model, in the links (links.h).

#ifndef LISTCHECK_DEEP_RUN_H_
#define LISTCHECK_DEEP_RUN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deep/links.h"
#include "model/list_model.h"
#include "model/picture.h"
#include "model/program.h"
#include "model/rules.h"
#include "undertest/element_texts.h"

namespace deep {

// The default run: how many random programs, and the most steps of one.
inline constexpr std::uint64_t kDefaultPrograms = 20000;
inline constexpr std::size_t kMaxSteps = 60;

// How a program failed: an answer, the flag or the links differ from the
// model, or the step did not come back: the implementation threw, crashed,
// ended the process, did not return in time, or the sanitizers stopped it.
enum class Failure : std::uint8_t {
  kDiffers,
  kThrew,
  kCrashed,
  kExited,
  kHung,
  kSanitizer,
};

// What differed, where the step came back.
enum class Aspect : std::uint8_t { kAnswer, kFlag, kLinks };

struct Difference {
  std::size_t step = 0;  // index into the program
  std::string what;      // what was compared: the answer, the flag, ...
  std::string expected;  // as the model has it; "" where `actual` says all
  std::string actual;    // as the implementation has it
  Failure failure = Failure::kDiffers;
  std::string output{};  // what the implementation wrote before it died
  Aspect aspect = Aspect::kAnswer;  // kDiffers: what differed
  model::LinkFault link_fault = model::LinkFault::kText;  // kLinks: how
  std::string picture{};  // kDiffers: the list after the step, drawn
};

// The model after the first `steps` steps of `program`.
inline model::ModelList ModelAfter(const model::Program& program,
                                   std::size_t steps) {
  model::ModelList list;
  for (std::size_t i = 0; i < steps && i < program.size(); ++i) {
    static_cast<void>(model::ModelAnswer(list, program[i]));
  }
  return list;
}

// The rule that `difference`, at its step of `program`, shows broken.
inline model::Rule RuleOf(const model::Program& program,
                          const Difference& difference) {
  switch (difference.failure) {
    case Failure::kDiffers:
      break;
    case Failure::kSanitizer:
      return model::Rule::kOwnMemory;
    default:
      return model::Rule::kReturns;
  }
  const model::ModelList before = ModelAfter(program, difference.step);
  const model::Step& step = program[difference.step];
  switch (difference.aspect) {
    case Aspect::kAnswer:
      return model::RuleOfAnswer(before, step);
    case Aspect::kFlag:
      return model::RuleOfFlag(before, step);
    case Aspect::kLinks:
      return model::RuleOfLinks(before, step, difference.link_fault);
  }
  return model::Rule::kNone;
}

// Two differences are the same fault when the same operation breaks the
// same rule.
struct FaultKey {
  model::Operation operation = model::Operation::kReset;
  model::Rule rule = model::Rule::kNone;
  bool operator==(const FaultKey&) const = default;
};

inline FaultKey KeyOf(const model::Program& program,
                      const Difference& difference) {
  return {program[difference.step].operation, RuleOf(program, difference)};
}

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
      const undertest::TextBox<Text> marker =
          undertest::MakeText<Text>(kReadMarker);
      undertest::TextBox<Text> text = marker;
      ReadCurrent(list, text.value);
      const std::string_view read = undertest::BytesOf(text.value);
      return read == undertest::BytesOf(marker.value)
                 ? std::string(model::kUnchanged)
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
      InsertAfter(list, undertest::MakeText<Text>(step.text).value);
      return "";
    case model::Operation::kInsertBefore:
      InsertBefore(list, undertest::MakeText<Text>(step.text).value);
      return "";
  }
  return "";
}

// A program under way: the implementation's list and the model's.
template <typename Implementation>
struct Comparison {
  typename Implementation::List list = Implementation::Empty();
  model::ModelList expected;
};

// The implementation's list drawn: through its fields where it has them,
// else only what its operations say of it.
template <typename Implementation>
std::vector<std::string> DrawnActual(typename Implementation::List& list,
                                     const model::ModelList& expected) {
  using List = typename Implementation::List;
  const auto count = static_cast<long long>(Length(list));
  const bool error = ErrorFlagOf(list);
  if constexpr (HasDataModelFields<List>) {
    return DrawnFields(list, count, error, expected.texts.size() + 3);
  } else {
    return {"  (az elemei nem látszanak: a first, current, next,",
            "  previous és value mezők nincsenek meg mind)",
            model::StateLine(count, error)};
  }
}

// Runs step `index` of a program on both lists and gives how they differ
// after it, or nothing when they agree.
template <typename Implementation>
std::optional<Difference> CompareStep(Comparison<Implementation>& run,
                                      const model::Step& step,
                                      std::size_t index) {
  const std::string want = model::ModelAnswer(run.expected, step);
  const std::string got = Answer<Implementation>(run.list, step);
  std::optional<Difference> difference;
  if (got != want) {
    difference = Difference{index, "a válasz eltér", want, got};
  } else if (const bool flag = ErrorFlagOf(run.list);
             flag != run.expected.error) {
    difference = Difference{index, "a hibajelző a lépés után eltér",
                            run.expected.error ? "beállítva" : "törölve",
                            flag ? "beállítva" : "törölve"};
    difference->aspect = Aspect::kFlag;
  } else if constexpr (HasDataModelFields<typename Implementation::List>) {
    if (auto links = CompareWithModel(run.list, run.expected)) {
      difference = Difference{index, "a lista szerkezete a lépés után eltér",
                              "", std::move(links->words)};
      difference->aspect = Aspect::kLinks;
      difference->link_fault = links->fault;
    }
  }
  if (difference) {
    difference->picture =
        model::JoinedLines(DrawnActual<Implementation>(run.list, run.expected));
  }
  return difference;
}

// Gives the first difference between the implementation and the model, or
// nothing when they agree on every step. Runs in this process: whatever
// the implementation does happens here.
template <typename Implementation>
std::optional<Difference> RunProgram(const model::Program& program) {
  Comparison<Implementation> run;
  for (std::size_t i = 0; i < program.size(); ++i) {
    if (auto difference = CompareStep(run, program[i], i)) return difference;
  }
  return std::nullopt;
}

// Runs programs in this process; the tests' runner for the shrinker.
template <typename Implementation>
struct InProcess {
  std::optional<Difference> Run(const model::Program& program) {
    return RunProgram<Implementation>(program);
  }
};

}  // namespace deep

#endif  // LISTCHECK_DEEP_RUN_H_
