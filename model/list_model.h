// A plain reference model of the list with a cursor.
//
// The model keeps the elements in a vector and the cursor as an index, so
// that every rule of the list type reads as one obvious line. The deep
// check, the tests and the fuzzer run a real list and the model side by
// side. It knows no implementation of the list type: texts are bytes.
//
// Where the rules leave a choice open, the model takes the one list/ takes:
// with elements but no current element, IsFirst and IsLast set the flag and
// give false and both insertions append; the count stops at kMaxCount. The
// deep check never asks in those states.

#ifndef LISTCHECK_MODEL_LIST_MODEL_H_
#define LISTCHECK_MODEL_LIST_MODEL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The longest text an element holds, and the most elements a list counts.
inline constexpr std::size_t kMaxTextLength = 255;
inline constexpr int kMaxCount = 32767;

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

}  // namespace model

#endif  // LISTCHECK_MODEL_LIST_MODEL_H_
