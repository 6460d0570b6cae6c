/*
 * Answers each list operation from a vector of texts and an optional cursor index. Both insertions
 * end in Insert; one with elements but no cursor first gets its index from InsertAtOpenPlace.
 * Misuse only raises the error flag, which stays up until TakeError or Reset. The functions keep
 * two rules and rely on them: an empty vector has no cursor, and a cursor that is set lies below
 * the vector's size.
 */
#include "model/list_model.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace model {
namespace {

std::string Truncated(const std::string& text) {
  return text.substr(0, kMaxTextLength);
}

// Elements without a cursor: where an insertion goes is open.
bool PlaceIsOpen(const ModelList& list) {
  return !list.texts.empty() && !list.cursor;
}

void Insert(ModelList& list, std::size_t index, const std::string& text) {
  list.open_place.reset();
  list.texts.insert(list.texts.begin() + static_cast<std::ptrdiff_t>(index),
                    Truncated(text));
  list.cursor = index;
  // The vector goes on growing past the cap, so count and texts.size() differ from element 32768
  // on.
  list.count = std::min(list.count + 1, kMaxCount);
}

// With elements but no current element: where `followed` says, or else
// where `place` says, marked as open.
void InsertAtOpenPlace(ModelList& list, OpenPlace place,
                       std::optional<OpenPlace> followed,
                       const std::string& text) {
  if (followed) place = *followed;
  // There is at least one element here, so size() - 1 cannot wrap. With three texts kLast gives 3,
  // kFirst 0 and kBeforeLast 2.
  std::size_t index = list.texts.size();
  if (place == OpenPlace::kFirst) index = 0;
  if (place == OpenPlace::kBeforeLast) index = list.texts.size() - 1;
  Insert(list, index, text);
  // Must follow Insert, which clears the mark.
  if (!followed) list.open_place = index;
}

// Whether the cursor question can be asked; sets the flag when not.
bool HasCurrent(ModelList& list) {
  if (list.texts.empty() || !list.cursor) {
    list.error = true;
    return false;
  }
  return true;
}

}  // namespace

std::string Quoted(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    // Unsigned, because a negative char would give a negative index into kHex. Byte 0x82 is
    // written as \x82.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    }
  }
  return quoted + "\"";
}

void Reset(ModelList& list) {
  // The chosen places outlive a reset; everything else returns to its default.
  const OpenPlaces places = list.places;
  list = ModelList{};
  list.places = places;
}

bool IsEmpty(const ModelList& list) { return list.texts.empty(); }

int Length(const ModelList& list) { return list.count; }

std::optional<std::string> ReadCurrent(ModelList& list) {
  if (!list.cursor) {
    list.error = true;
    return std::nullopt;
  }
  return list.texts[*list.cursor];
}

bool IsFirst(ModelList& list) { return HasCurrent(list) && *list.cursor == 0; }

bool IsLast(ModelList& list) {
  return HasCurrent(list) && *list.cursor + 1 == list.texts.size();
}

bool TakeError(ModelList& list) { return std::exchange(list.error, false); }

void ToFirst(ModelList& list) {
  list.open_place.reset();
  if (list.texts.empty()) {
    list.error = true;
    list.cursor.reset();
  } else {
    list.cursor = 0;
  }
}

void ToLast(ModelList& list) {
  list.open_place.reset();
  if (list.texts.empty()) {
    list.error = true;
  } else {
    list.cursor = list.texts.size() - 1;
  }
}

void Next(ModelList& list) {
  list.open_place.reset();
  if (list.cursor) {
    ++*list.cursor;
    // With two texts and the cursor at 1, the step gives 2: the cursor is dropped and the same
    // call sets the flag.
    if (*list.cursor == list.texts.size()) list.cursor.reset();
  }
  if (!list.cursor) list.error = true;
}

void InsertAfter(ModelList& list, const std::string& text,
                 std::optional<OpenPlace> followed) {
  if (PlaceIsOpen(list)) {
    InsertAtOpenPlace(list, list.places.after, followed, text);
  } else {
    // The place is not open, so a list with elements has a cursor to read here. With the cursor at
    // 0 the new text goes to index 1.
    Insert(list, list.texts.empty() ? 0 : *list.cursor + 1, text);
  }
}

void InsertBefore(ModelList& list, const std::string& text,
                  std::optional<OpenPlace> followed) {
  if (PlaceIsOpen(list)) {
    InsertAtOpenPlace(list, list.places.before, followed, text);
  } else {
    // Taking the cursor's own index pushes the current element one place back, and the cursor then
    // stands on the new one.
    Insert(list, list.texts.empty() ? 0 : *list.cursor, text);
  }
}

}  // namespace model
