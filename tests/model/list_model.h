// A plain reference model of the list with a cursor, and a checker that
// compares a real list with it.
//
// The model keeps the elements in a vector and the cursor as an index, so
// that every rule of the list type reads as one obvious line; the tests and
// the fuzzer run the real list and the model side by side.

#ifndef LISTCHECK_TESTS_MODEL_LIST_MODEL_H_
#define LISTCHECK_TESTS_MODEL_LIST_MODEL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list.h"

namespace model {

struct ModelList {
  std::vector<std::string> texts;
  std::optional<std::size_t> cursor;  // index into texts; none past the end
  bool error = false;
  int count = 0;
};

// The model's answers and effects, one function per list operation.
bool IsEmpty(const ModelList& list);
int Length(const ModelList& list);
// Gives the current text, or sets the flag and gives nothing.
std::optional<std::string> ReadCurrent(ModelList& list);
bool IsFirst(ModelList& list);
bool IsLast(ModelList& list);
bool TakeError(ModelList& list);
void ToFirst(ModelList& list);
void ToLast(ModelList& list);
void Next(ModelList& list);
void InsertAfter(ModelList& list, const std::string& text);
void InsertBefore(ModelList& list, const std::string& text);

// Returns `text` in double quotes, with every byte outside printable ASCII
// written as \xNN, for messages.
std::string Quoted(std::string_view text);

// Checks the links of `list` (first and previous ends, every next/previous
// pair, the cursor among the elements, no cycle) and that its elements,
// cursor, flag and count are those of `expected`. Gives what differs first,
// or nothing.
std::optional<std::string> Compare(const list::List& list,
                                   const ModelList& expected);

}  // namespace model

#endif  // LISTCHECK_TESTS_MODEL_LIST_MODEL_H_
