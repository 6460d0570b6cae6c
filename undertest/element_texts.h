// Making and reading the ElementText of any list type under test.
//
// The checks make their texts ("1" to "4"), and the deep check also reads
// them back, without knowing how the implementation writes an ElementText.
// The shapes students and textbooks use are understood:
// - a record of a length and its characters: an integer and an array of
//   char or unsigned char, under any names and in either order (members
//   `length` and `chars` may also sit among others, as list/ writes them);
// - an array of char or unsigned char, read one of two ways
//   (char_array_shape): a Pascal short string, whose first byte is the
//   length, followed by the characters; or a C string, the characters
//   ended by a NUL;
// - a string type: constructible from std::string_view or from a
//   NUL-terminated const char*, and readable as a std::string_view or
//   through data() and size().
// A text longer than an element holds is cut to its first 255 characters,
// or to fewer where the array is shorter.
//
// An array cannot be returned or copied as a value, so texts are made into
// a TextBox, whose `value` is what the list operations are given.

#ifndef LISTCHECK_UNDERTEST_ELEMENT_TEXTS_H_
#define LISTCHECK_UNDERTEST_ELEMENT_TEXTS_H_

#include <concepts>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace undertest {

inline constexpr std::size_t kMaxElementTextLength = 255;
// The longest text the checks pass to an insertion. A text type that can
// hold more is given it whole, so that keeping only the first 255
// characters is the list type's own doing, as the rules ask.
inline constexpr std::size_t kMaxPassedTextLength = 1000;

// The smaller of two sizes, without <algorithm>: this header is compiled
// for every list type, and <algorithm> and <iterator> cost up to a third of
// the compile of the bench's entry file; so does <string>, which the bench
// needs nowhere else. std::data and std::size come with <string_view>.
constexpr std::size_t AtMost(std::size_t size, std::size_t limit) {
  return size < limit ? size : limit;
}

template <typename T>
concept CharArray = std::is_array_v<T> && std::rank_v<T>
== 1 && sizeof(std::remove_extent_t<T>) == 1 &&
    std::integral<std::remove_cv_t<std::remove_extent_t<T>>>;

// The characters of a record: a char array, or a std::array of them.
template <typename T>
concept CharStorage = CharArray<T> ||
    (std::is_trivially_copyable_v<T>&& requires(T& chars) {
      requires sizeof(*std::data(chars)) == 1;
      std::size(chars);
    });

// Members named `length` and `chars`, among any others.
template <typename Text>
concept LengthAndChars = requires(Text text) {
  requires std::integral<decltype(text.length)>;
  requires CharStorage<decltype(text.chars)>;
};

// Converts to anything; only ever named in unevaluated operands.
struct AnyField {
  template <typename T>
  operator T() const;  // NOLINT(google-explicit-constructor)
};

// An aggregate of exactly two members. Each initialiser is braced, so that
// no array member takes more than one of them.
template <typename T>
concept TwoMemberRecord =
    std::is_aggregate_v<T> && !std::is_array_v<T> && requires {
  T{{AnyField{}}, {AnyField{}}};
}
&&!requires { T{{AnyField{}}, {AnyField{}}, {AnyField{}}}; };

// The two members of such a record, found by their types.
template <typename T>
requires TwoMemberRecord<std::remove_const_t<T>>
constexpr auto& LengthMember(T& text) {
  // cppcheck-suppress variableScope ; both members are bound at once
  auto& [a, b] = text;
  if constexpr (std::integral<std::remove_cvref_t<decltype(a)>>) {
    return a;
  } else {
    return b;
  }
}
template <typename T>
requires TwoMemberRecord<std::remove_const_t<T>>
constexpr auto& CharsMember(T& text) {
  // cppcheck-suppress variableScope ; both members are bound at once
  auto& [a, b] = text;
  if constexpr (CharStorage<std::remove_cvref_t<decltype(a)>>) {
    return a;
  } else {
    return b;
  }
}

// One integer and one character array, under any names, in either order.
template <typename Text>
concept LengthAndCharsRecord = LengthAndChars<Text> ||
    (TwoMemberRecord<Text>&& requires(Text& text) {
      requires std::integral<std::remove_cvref_t<decltype(LengthMember(text))>>;
      requires CharStorage<std::remove_cvref_t<decltype(CharsMember(text))>>;
    });

// A char or unsigned char array with room for the length byte and more.
template <typename Text>
concept PascalString = CharArray<Text> && std::extent_v<Text>
>= 2;

template <typename Text>
concept MadeFromString = std::constructible_from<Text, std::string_view> ||
    std::constructible_from<Text, const char*>;

template <typename Text>
concept ReadAsString = std::convertible_to<const Text&, std::string_view> ||
    requires(const Text& text) {
  { text.data() } -> std::convertible_to<const char*>;
  { text.size() } -> std::convertible_to<std::size_t>;
};

template <typename Text>
concept StringText = MadeFromString<Text> && ReadAsString<Text>;

// True for every ElementText the checks know how to make and read.
template <typename Text>
concept KnownElementText = PascalString<Text> ||
    (std::default_initializable<Text>&& std::copyable<Text> &&
     (LengthAndCharsRecord<Text> || StringText<Text>));

// The shapes, as the replay writes their texts. A char array is either of
// the last two.
enum class TextShape { kString, kRecord, kPascalString, kCString };

// How MakeText and BytesOf take a char array: kPascalString or kCString.
// One setting for the whole program, as a list type holds all its texts
// one way: set at its start from the folder's setting, and by the server
// where the judge has learnt it from the list type's answers.
inline TextShape char_array_shape = TextShape::kPascalString;

template <KnownElementText Text>
constexpr TextShape ShapeOf() {
  if constexpr (PascalString<Text>) return TextShape::kPascalString;
  if constexpr (LengthAndCharsRecord<Text>) return TextShape::kRecord;
  return TextShape::kString;
}

// A text held as a value, whatever its shape.
template <KnownElementText Text>
struct TextBox {
  Text value{};
};

template <typename Text>
requires LengthAndCharsRecord<std::remove_const_t<Text>>
auto& LengthOf(Text& text) {
  if constexpr (LengthAndChars<std::remove_const_t<Text>>) {
    return text.length;
  } else {
    return LengthMember(text);
  }
}
template <typename Text>
requires LengthAndCharsRecord<std::remove_const_t<Text>>
auto& CharsOf(Text& text) {
  if constexpr (LengthAndChars<std::remove_const_t<Text>>) {
    return text.chars;
  } else {
    return CharsMember(text);
  }
}

// Returns `bytes` as a Text.
template <KnownElementText Text>
TextBox<Text> MakeText(std::string_view bytes) {
  const std::size_t wanted = AtMost(bytes.size(), kMaxElementTextLength);
  if constexpr (PascalString<Text>) {
    TextBox<Text> box;
    // cppcheck-suppress compareBoolExpressionWithInt ; a template argument
    const std::size_t length = AtMost(wanted, std::extent_v<Text> - 1);
    if (char_array_shape == TextShape::kCString) {
      std::memcpy(&box.value[0], bytes.data(), length);  // the rest is NUL
      return box;
    }
    box.value[0] = static_cast<std::remove_extent_t<Text>>(length);
    std::memcpy(&box.value[1], bytes.data(), length);
    return box;
  } else if constexpr (LengthAndCharsRecord<Text>) {
    TextBox<Text> box;
    auto& chars = CharsOf(box.value);
    auto& length = LengthOf(box.value);
    const std::size_t kept = AtMost(wanted, std::size(chars));
    length = static_cast<std::remove_reference_t<decltype(length)>>(kept);
    std::memcpy(std::data(chars), bytes.data(), kept);
    return box;
  } else if constexpr (std::constructible_from<Text, std::string_view>) {
    return TextBox<Text>{Text(bytes.substr(0, kMaxPassedTextLength))};
  } else {
    const std::size_t passed = AtMost(bytes.size(), kMaxPassedTextLength);
    char terminated[kMaxPassedTextLength + 1];
    std::memcpy(terminated, bytes.data(), passed);
    terminated[passed] = '\0';
    return TextBox<Text>{Text(static_cast<const char*>(terminated))};
  }
}

// The characters of `text`: a view of the text itself, valid while it is.
template <KnownElementText Text>
std::string_view BytesOf(const Text& text) {
  if constexpr (PascalString<Text>) {
    if (char_array_shape == TextShape::kCString) {
      // Up to the NUL, or the whole array where the list type wrote none.
      const char* chars = reinterpret_cast<const char*>(&text[0]);
      const void* nul = std::memchr(chars, '\0', std::extent_v<Text>);
      return std::string_view(
          chars, nul == nullptr ? std::extent_v<Text>
                                : static_cast<std::size_t>(
                                      static_cast<const char*>(nul) - chars));
    }
    // cppcheck-suppress compareBoolExpressionWithInt ; a template argument
    constexpr std::size_t kRoom = std::extent_v<Text> - 1;
    const std::size_t length =
        AtMost(static_cast<unsigned char>(text[0]), kRoom);
    return std::string_view(reinterpret_cast<const char*>(&text[1]), length);
  } else if constexpr (LengthAndCharsRecord<Text>) {
    const auto length = LengthOf(text);
    const auto& chars = CharsOf(text);
    const std::size_t kept =
        std::in_range<std::size_t>(length)
            ? AtMost(static_cast<std::size_t>(length), std::size(chars))
            : 0;
    return std::string_view(reinterpret_cast<const char*>(std::data(chars)),
                            kept);
  } else if constexpr (std::convertible_to<const Text&, std::string_view>) {
    return std::string_view(text);
  } else {
    return std::string_view(text.data(), text.size());
  }
}

}  // namespace undertest

#endif  // LISTCHECK_UNDERTEST_ELEMENT_TEXTS_H_
