// Programs of list operations, as the deep check runs them on a list type
// and on the model: what a step is, how the model answers it, and how
// random programs are made.
//
// A program runs on a list (or on up to kMostLists side by side), from an
// assignment of EmptyList, so that the empty list itself is compared
// before anything is done with it. It only
// asks what the rules of the list type decide: never IsFirst or IsLast on a
// list that has elements but no current element; after an insertion there,
// only what does not depend on where the element went (IsEmpty, Length,
// ReadCurrent, TakeError) until the next EmptyList; and never more than
// 32767 elements.
//
// A long program (more than kLongProgramSteps steps: the ones that fill a
// list to its most elements) is read sparingly (Reading), so that a step
// costs what the operation costs, not a walk of the whole list.

#ifndef LISTCHECK_MODEL_PROGRAM_H_
#define LISTCHECK_MODEL_PROGRAM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/list_model.h"

namespace model {

enum class Operation : std::uint8_t {
  kReset,  // the list becomes the empty list
  kIsEmpty,
  kLength,
  kReadCurrent,
  kIsFirst,
  kIsLast,
  kTakeError,
  kToFirst,
  kToLast,
  kNext,
  kInsertAfter,
  kInsertBefore,
};

inline constexpr std::array<std::string_view, 12> kOperationNames = {
    "EmptyList", "IsEmpty", "Length",      "ReadCurrent",
    "IsFirst",   "IsLast",  "TakeError",   "ToFirst",
    "ToLast",    "Next",    "InsertAfter", "InsertBefore"};

// A program works on up to kMostLists lists side by side, named a, b and
// c, each from its own EmptyList, so that state one list type shares
// between its lists shows; most use list a alone.
inline constexpr std::size_t kMostLists = 3;

struct Step {
  Operation operation;
  std::string text;       // the inserted text; empty for the other operations
  std::uint8_t list = 0;  // which list: 0 is a
  // An insertion's place where the list has elements but no current
  // element, as the list type was seen to choose it: the model follows it,
  // so that what comes after is asked. None leaves the place open.
  std::optional<OpenPlace> place{};
  bool operator==(const Step&) const = default;
};

using Program = std::vector<Step>;

// The places the list type under test was seen to choose for its
// insertions with elements but no current element, for InsertAfter and
// InsertBefore; none where the deep check does not follow it.
struct FollowedPlaces {
  std::optional<OpenPlace> after{};
  std::optional<OpenPlace> before{};
  bool operator==(const FollowedPlaces&) const = default;
};

// Gives an insertion `step` the place `followed` has for its operation.
void Follow(Step& step, const FollowedPlaces& followed);

// `program` with each of its insertions given its place, as Follow does.
Program Followed(Program program, const FollowedPlaces& followed);

// The model's lists of a program.
using ModelLists = std::array<ModelList, kMostLists>;

// The name of list `index`: "a", "b" or "c".
inline std::string ListName(std::size_t index) {
  return std::string(1, static_cast<char>('a' + index));
}

// Returns true when `program` works on a list other than a: its steps then
// name their lists.
bool UsesSeveralLists(const Program& program);

inline std::string_view NameOf(Operation operation) {
  return kOperationNames[static_cast<std::size_t>(operation)];
}

inline bool IsInsertion(Operation operation) {
  return operation == Operation::kInsertAfter ||
         operation == Operation::kInsertBefore;
}

// What an answer reads as when ReadCurrent leaves the caller's text alone.
inline constexpr std::string_view kUnchanged = "(változatlan)";

// Writes a truth value as the report does.
std::string TruthWord(bool value);

// Runs `step` on the model and gives its answer as the report writes it:
// "igaz" or "hamis", a number, a quoted text or kUnchanged; "" for the
// operations that give nothing.
std::string ModelAnswer(ModelList& list, const Step& step);

// Runs `step` on the list of `lists` it works on, as ModelAnswer does.
inline std::string ModelAnswer(ModelLists& lists, const Step& step) {
  return ModelAnswer(lists[step.list], step);
}

// The model's lists after the first `steps` steps of `program`.
ModelLists ListsAfter(const Program& program, std::size_t steps);

// Returns true when the rules decide `step` in the state of `list`.
bool IsJudged(const ModelList& list, const Step& step);

// Returns true when the rules decide every step of `program`.
bool IsJudged(const Program& program);

// `program` as the deep check runs it: from an assignment of EmptyList.
Program FromEmptyList(Program program);

// Longer than any random or short program: a program of more steps is long.
inline constexpr std::size_t kLongProgramSteps = 1000;

inline bool IsLong(const Program& program) {
  return program.size() > kLongProgramSteps;
}

// True when only the answer of step `index` is read: in a long program,
// when the same step follows it.
inline bool IsQuiet(const Program& program, std::size_t index) {
  return IsLong(program) && index + 1 < program.size() &&
         program[index + 1] == program[index];
}

// What is read of the list after a step besides its answer: nothing, the
// flag, or the flag and the fields.
enum class Reading : std::uint8_t { kAnswer, kFlag, kWhole };

// Returns true for the operations that only ask: by rule they change
// nothing but the flag.
bool IsQuestion(Operation operation);

// kWhole in a short program. In a long one: kAnswer after a quiet step;
// kFlag after a question; kWhole after the others, which change the list
// or move its cursor, and after the program's last step.
inline Reading ReadingOf(const Program& program, std::size_t index) {
  if (!IsLong(program)) return Reading::kWhole;
  if (IsQuiet(program, index)) return Reading::kAnswer;
  return IsQuestion(program[index].operation) && index + 1 < program.size()
             ? Reading::kFlag
             : Reading::kWhole;
}

// Steps `first` to `first + count - 1` of a program: its quiet steps with
// the step after them, which the listings show as one line.
struct Run {
  std::size_t first = 0;
  std::size_t count = 1;
};

// The runs of `program`, in order; in a short program, each step alone.
std::vector<Run> RunsOf(const Program& program);

}  // namespace model

#endif  // LISTCHECK_MODEL_PROGRAM_H_
