// A plain reference model of the list with a cursor.
//
// The model keeps the elements in a vector and the cursor as an index, so
// that every rule of the list type reads as one obvious line. The deep
// check, the tests and the fuzzer run a real list and the model side by
// side. It knows no implementation of the list type: texts are bytes.
//
// Where the rules leave a choice open, the model takes the one list/ takes:
// with elements but no current element, IsFirst and IsLast set the flag and
// give false; the count stops at kMaxCount. The deep check never asks what
// depends on those choices. Where an insertion with elements but no current
// element puts its element is open too: the model puts it where `places`
// says (at the end unless told otherwise), marks it (open_place), and the
// deep check asks only what does not depend on it until the next EmptyList;
// or, told where the list type was seen to put it (`followed`), puts it
// there and marks nothing, so that what follows is asked as usual.

#ifndef LISTCHECK_MODEL_LIST_MODEL_H_
#define LISTCHECK_MODEL_LIST_MODEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The longest text an element holds, and the most elements a list counts.
inline constexpr std::size_t kMaxTextLength = 255;
inline constexpr int kMaxCount = 32767;

// Where an insertion with elements but no current element puts the new
// element, one for each insertion: the deep check follows the choice the
// list type under test was seen to make, so that its digests agree.
enum class OpenPlace : std::uint8_t { kLast, kFirst, kBeforeLast };
inline constexpr std::array<OpenPlace, 3> kOpenPlaces = {
    OpenPlace::kLast, OpenPlace::kFirst, OpenPlace::kBeforeLast};
struct OpenPlaces {
  OpenPlace after = OpenPlace::kLast;
  OpenPlace before = OpenPlace::kLast;
  bool operator==(const OpenPlaces&) const = default;
};

struct ModelList {
  std::vector<std::string> texts;
  std::optional<std::size_t> cursor;  // index into texts; none past the end
  bool error = false;
  int count = 0;
  // The index of the new element, the current one, when it went in with
  // elements but no current element and nothing has moved or inserted
  // since: the rules leave its place to the implementation. A move or an
  // insertion after that goes on from the model's place, which the deep
  // check never asks.
  std::optional<std::size_t> open_place{};
  OpenPlaces places{};  // kept by EmptyList
};

// The model's answers and effects, one function per list operation.
void Reset(ModelList& list);  // list = EmptyList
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
void InsertAfter(ModelList& list, const std::string& text,
                 std::optional<OpenPlace> followed = std::nullopt);
void InsertBefore(ModelList& list, const std::string& text,
                  std::optional<OpenPlace> followed = std::nullopt);

// Returns `text` in double quotes, with every byte outside printable ASCII
// written as \xNN, for messages.
std::string Quoted(std::string_view text);

}  // namespace model

#endif  // LISTCHECK_MODEL_LIST_MODEL_H_
