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

// Elements without a cursor: both insertions append.
bool AppendsAtEnd(const ModelList& list) {
  return !list.texts.empty() && !list.cursor;
}

void Insert(ModelList& list, std::size_t index, const std::string& text) {
  list.texts.insert(list.texts.begin() + static_cast<std::ptrdiff_t>(index),
                    Truncated(text));
  list.cursor = index;
  list.count = std::min(list.count + 1, kMaxCount);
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
    Insert(list, *list.cursor, text);
  }
}

}  // namespace model
