// ElementText: the short text that one list element holds.
//
// A text is at most kMaxElementTextLength one-byte characters (code page 852
// in this program) stored with its length, inside the element itself, so an
// element needs no memory of its own beyond its node.

#ifndef LISTCHECK_LIST_ELEMENT_TEXT_H_
#define LISTCHECK_LIST_ELEMENT_TEXT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace list {

inline constexpr std::size_t kMaxElementTextLength = 255;

struct ElementText {
  std::uint8_t length = 0;
  std::array<char, kMaxElementTextLength> chars{};
};

// Returns the text's characters.
inline std::string_view TextOf(const ElementText& text) {
  return {text.chars.data(), text.length};
}

// Returns `text` as an ElementText; a longer text keeps its first 255
// characters.
inline ElementText MakeElementText(std::string_view text) {
  ElementText result;
  result.length =
      static_cast<std::uint8_t>(std::min(text.size(), kMaxElementTextLength));
  std::memcpy(result.chars.data(), text.data(), result.length);
  return result;
}

// Copies `from` into `to`, touching only the characters in use: an element's
// text is mostly a few characters of its 255.
inline void CopyText(const ElementText& from, ElementText& to) {
  to.length = from.length;
  std::memcpy(to.chars.data(), from.chars.data(), from.length);
}

}  // namespace list

#endif  // LISTCHECK_LIST_ELEMENT_TEXT_H_
