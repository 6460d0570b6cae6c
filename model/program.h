// Programs of list operations, as the deep check runs them on a list type
// and on the model: what a step is, how the model answers it, and how
// random programs are made.
//
// A program runs on one list, from an assignment of EmptyList, so that the
// empty list itself is compared before anything is done with it. It only
// asks what the rules of the list type decide: never IsFirst or IsLast on a
// list that has elements but no current element; after an insertion there,
// only what does not depend on where the element went (IsEmpty, Length,
// ReadCurrent, TakeError) until the next EmptyList; and never more than
// 32767 elements.

#ifndef LISTCHECK_MODEL_PROGRAM_H_
#define LISTCHECK_MODEL_PROGRAM_H_

#include <array>
#include <cstddef>
#include <cstdint>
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

struct Step {
  Operation operation;
  std::string text;  // the inserted text; empty for the other operations
  bool operator==(const Step&) const = default;
};

using Program = std::vector<Step>;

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

// Returns true when the rules decide `step` in the state of `list`.
bool IsJudged(const ModelList& list, const Step& step);

// Returns true when the rules decide every step of `program`.
bool IsJudged(const Program& program);

// `program` as the deep check runs it: from an assignment of EmptyList.
Program FromEmptyList(Program program);

}  // namespace model

#endif  // LISTCHECK_MODEL_PROGRAM_H_
