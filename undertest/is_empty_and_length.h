// The forms of the two inspections, IsEmpty and Length, apart from the rest
// of list_concept.h: the build asks for them on its own (CMakeLists.txt),
// and this header costs the compiler little.

#ifndef LISTCHECK_UNDERTEST_IS_EMPTY_AND_LENGTH_H_
#define LISTCHECK_UNDERTEST_IS_EMPTY_AND_LENGTH_H_

#include <concepts>

namespace undertest {

// Inspections that take a copy: callable on a list variable. On a const
// list too, unless the list type declares them with a List&.
template <typename List>
concept HasIsEmpty = requires(List& list) {
  { IsEmpty(list) } -> std::convertible_to<bool>;
};
template <typename List>
concept IsEmptyTakesCopy = requires(const List& list) {
  { IsEmpty(list) } -> std::convertible_to<bool>;
};
template <typename List>
concept HasLength = requires(List& list) {
  { Length(list) } -> std::integral;
};
template <typename List>
concept LengthTakesCopy = requires(const List& list) {
  { Length(list) } -> std::integral;
};

}  // namespace undertest

#endif  // LISTCHECK_UNDERTEST_IS_EMPTY_AND_LENGTH_H_
