/*
 * Applies each list operation to a vector of texts with an index as cursor, and checks a real list
 * against that state. Both insertions choose an index and pass it to one helper, which cuts the
 * text, makes it current and raises the count. Operations that need a current element set the
 * error flag when there is none; the flag then stays until it is taken. The checker proves the
 * links of the real chain first, because its later comparisons index the nodes collected on that
 * walk.
 */
#include "tests/model/list_model.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace model {
namespace {

// Cuts to the length an element text can hold, as the real list does. A shorter text comes back
// whole, since substr clamps the length.
std::string Truncated(const std::string& text) {
  return text.substr(0, list::kMaxElementTextLength);
}

// Elements without a cursor: both insertions append.
bool AppendsAtEnd(const ModelList& list) {
  return !list.texts.empty() && !list.cursor;
}

// Takes an index from 0 to texts.size(), where the size itself means appending. The new element
// becomes the current one.
void Insert(ModelList& list, std::size_t index, const std::string& text) {
  list.texts.insert(list.texts.begin() + static_cast<std::ptrdiff_t>(index),
                    Truncated(text));
  list.cursor = index;
  // The count stops at kMaxCount while `texts` keeps growing, so the two may differ and Length
  // must answer from the count.
  list.count = std::min(list.count + 1, int{list::kMaxCount});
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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    // Plain char may be signed. As unsigned char, a byte such as 0xE9 compares as 233 and gives
    // the digits e9.
    const auto byte = static_cast<unsigned char>(c);
    // Quotes and backslashes are written as hex too, so that a quote or an escape in the result
    // can't be mistaken for part of the text.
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

bool IsEmpty(const ModelList& list) { return list.texts.empty(); }

int Length(const ModelList& list) { return list.count; }

std::optional<std::string> ReadCurrent(ModelList& list) {
  if (!list.cursor) {
    list.error = true;
    return std::nullopt;
  }
  return list.texts[*list.cursor];
}

// The && keeps the cursor from being read when there is none; in that case the flag is set and the
// answer is false.
bool IsFirst(ModelList& list) { return HasCurrent(list) && *list.cursor == 0; }

bool IsLast(ModelList& list) {
  return HasCurrent(list) && *list.cursor + 1 == list.texts.size();
}

bool TakeError(ModelList& list) { return std::exchange(list.error, false); }

void ToFirst(ModelList& list) {
  if (list.texts.empty()) {
    list.error = true;
    list.cursor.reset();
  } else {
    list.cursor = 0;
  }
}

void ToLast(ModelList& list) {
  if (list.texts.empty()) {
    list.error = true;
  } else {
    list.cursor = list.texts.size() - 1;
  }
}

void Next(ModelList& list) {
  if (list.cursor) {
    // Moves first and looks afterwards: with three texts, index 2 becomes 3, which is the size,
    // and the cursor is dropped. Stepping off the end and having had no cursor then meet in the
    // same check, which sets the flag.
    ++*list.cursor;
    if (*list.cursor == list.texts.size()) list.cursor.reset();
  }
  if (!list.cursor) list.error = true;
}

void InsertAfter(ModelList& list, const std::string& text) {
  if (list.texts.empty() || AppendsAtEnd(list)) {
    Insert(list, list.texts.size(), text);
  } else {
    Insert(list, *list.cursor + 1, text);
  }
}

void InsertBefore(ModelList& list, const std::string& text) {
  if (list.texts.empty() || AppendsAtEnd(list)) {
    Insert(list, list.texts.size(), text);
  } else {
    // Inserting at the cursor's own index pushes the current element back by one: with the cursor
    // on b in a, b, c, the result is a, new, b, c.
    Insert(list, *list.cursor, text);
  }
}

std::optional<std::string> Compare(const list::List& list,
                                   const ModelList& expected) {
  if ((list.first == nullptr) != (list.count == 0)) {
    return "first is " + std::string(list.first ? "set" : "none") +
           " but count is " + std::to_string(list.count);
  }
  if (list.first != nullptr && list.first->previous != nullptr) {
    return std::string("the first element has a previous element");
  }
  std::vector<const list::ListNode*> nodes;
  for (const list::ListNode* node = list.first; node != nullptr;
       node = node->next) {
    // Stops a cycle from running forever. With two texts expected it gives up on the fourth node;
    // a chain of exactly three ends by itself and is reported by the size comparison below.
    if (nodes.size() > expected.texts.size()) {
      return "more than " + std::to_string(expected.texts.size()) +
             " elements by next (or a cycle)";
    }
    if (node->next != nullptr && node->next->previous != node) {
      return "element " + std::to_string(nodes.size()) +
             ": next.previous is not the element itself";
    }
    nodes.push_back(node);
  }
  if (nodes.size() != expected.texts.size()) {
    return std::to_string(nodes.size()) + " elements by next, model has " +
           std::to_string(expected.texts.size());
  }
  // The sizes are known to be equal here, so one index is valid for both vectors.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (list::TextOf(nodes[i]->value) != expected.texts[i]) {
      return "element " + std::to_string(i) + " holds " +
             Quoted(list::TextOf(nodes[i]->value)) + ", model has " +
             Quoted(expected.texts[i]);
    }
  }
  if (list.current == nullptr) {
    if (expected.cursor) {
      return "no current element, model has the cursor on element " +
             std::to_string(*expected.cursor);
    }
  } else {
    // Searches by node address and not by text, since several elements may hold the same text.
    const auto found = std::find(nodes.begin(), nodes.end(), list.current);
    if (found == nodes.end()) {
      return std::string("the current element is not in the list");
    }
    const auto index = static_cast<std::size_t>(found - nodes.begin());
    // An optional without a value is unequal to every index, so this also catches a model that has
    // no cursor.
    if (expected.cursor != index) {
      return "the cursor is on element " + std::to_string(index) +
             ", model has " +
             (expected.cursor ? std::to_string(*expected.cursor) : "none");
    }
  }
  if (list.error != expected.error) {
    return "the error flag is " + std::string(list.error ? "set" : "clear") +
           ", model has it " + (expected.error ? "set" : "clear");
  }
  if (list.count != expected.count) {
    return "count is " + std::to_string(list.count) + ", model has " +
           std::to_string(expected.count);
  }
  return std::nullopt;
}

}  // namespace model
