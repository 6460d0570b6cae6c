// Making and reading the ElementText of any list type under test.
//
// The checks make their texts ("1" to "4"), and the deep check also reads
// them back, without knowing how the implementation writes an ElementText.
// Two ways are understood, the usual ones:
// - a record of a length and its characters: members `length` (an integer)
//   and `chars` (an array of char or unsigned char), as list/ writes it;
// - a string type: constructible from std::string_view or from a
//   NUL-terminated const char*, and readable as a std::string_view or
//   through data() and size().
// A text longer than an element holds is cut to its first 255 characters,
// or to fewer where the record's array is shorter.

#ifndef LISTCHECK_CHECKER_ELEMENT_TEXTS_H_
#define LISTCHECK_CHECKER_ELEMENT_TEXTS_H_

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace checker {

inline constexpr std::size_t kMaxElementTextLength = 255;

template <typename Text>
concept LengthAndChars = requires(Text text) {
  requires std::integral<decltype(text.length)>;
  requires sizeof(text.chars[0]) == 1;
  std::size(text.chars);
};

template <typename Text>
concept MadeFromString = std::constructible_from<Text, std::string_view> ||
    std::constructible_from<Text, const char*>;

template <typename Text>
concept ReadAsString = std::convertible_to<const Text&, std::string_view> ||
    requires(const Text& text) {
  { text.data() } -> std::convertible_to<const char*>;
  { text.size() } -> std::convertible_to<std::size_t>;
};

// True for every ElementText the checks know how to make and read.
template <typename Text>
concept KnownElementText = std::default_initializable<Text> &&
    std::copyable<Text> &&
    (LengthAndChars<Text> || (MadeFromString<Text> && ReadAsString<Text>));

// Returns `bytes` as a Text.
template <KnownElementText Text>
Text MakeText(std::string_view bytes) {
  if constexpr (LengthAndChars<Text>) {
    Text text{};
    const std::size_t length =
        std::min({bytes.size(), kMaxElementTextLength, std::size(text.chars)});
    text.length = static_cast<decltype(text.length)>(length);
    std::memcpy(std::data(text.chars), bytes.data(), length);
    return text;
  } else {
    const std::string_view cut(bytes.data(),
                               std::min(bytes.size(), kMaxElementTextLength));
    if constexpr (std::constructible_from<Text, std::string_view>) {
      return Text(cut);
    } else {
      return Text(std::string(cut).c_str());
    }
  }
}

// Returns the characters of `text`.
template <KnownElementText Text>
std::string BytesOf(const Text& text) {
  if constexpr (LengthAndChars<Text>) {
    const auto length =
        std::min(static_cast<std::size_t>(text.length), std::size(text.chars));
    return std::string(reinterpret_cast<const char*>(std::data(text.chars)),
                       length);
  } else if constexpr (std::convertible_to<const Text&, std::string_view>) {
    return std::string(std::string_view(text));
  } else {
    return std::string(text.data(), text.size());
  }
}

}  // namespace checker

#endif  // LISTCHECK_CHECKER_ELEMENT_TEXTS_H_
