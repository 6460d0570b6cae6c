// What a list type must provide to be checked: the names of the data model
// and the eleven operations, with the argument passing the checks rely on.
//
// For a list type `List` with its `ElementText` (see element_texts.h), found
// by argument-dependent lookup, so in the list type's own namespace or the
// global one:
//   bool IsEmpty(List)                 and  Length(List) -> an integer,
//                                      both taking a copy (or a const&);
//   void ReadCurrent(List&, ElementText&);
//   bool IsFirst(List&), bool IsLast(List&), bool TakeError(List&);
//   void ToFirst(List&), void ToLast(List&), void Next(List&);
//   void InsertAfter(List&, const ElementText&);
//   void InsertBefore(List&, const ElementText&).
// "List&" means by reference: an operation that may move the cursor or
// change the error flag must change the caller's list, so a signature that
// also accepts a temporary (by value, or const&) is refused. Results of the
// void operations are ignored. The empty list is EmptyList where the list
// type has one, a value-initialised List otherwise (see list_under_test.h).

#ifndef LISTCHECK_CHECKER_LIST_CONCEPT_H_
#define LISTCHECK_CHECKER_LIST_CONCEPT_H_

#include <concepts>
#include <utility>

#include "checker/element_texts.h"

namespace checker {

// Inspections that take a copy: callable on a const list.
template <typename List>
concept HasIsEmpty = requires(const List& list) {
  { IsEmpty(list) } -> std::convertible_to<bool>;
};
template <typename List>
concept HasLength = requires(const List& list) {
  { Length(list) } -> std::integral;
};

// Operations that take the caller's list: callable on a list variable, and
// not on a temporary.
template <typename List, typename Text>
concept HasReadCurrent = requires(List& list, Text& text) {
  ReadCurrent(list, text);
}
&&!requires(Text & text) { ReadCurrent(std::declval<List>(), text); };

template <typename List>
concept HasIsFirst = requires(List& list) {
  { IsFirst(list) } -> std::convertible_to<bool>;
}
&&!requires { IsFirst(std::declval<List>()); };

template <typename List>
concept HasIsLast = requires(List& list) {
  { IsLast(list) } -> std::convertible_to<bool>;
}
&&!requires { IsLast(std::declval<List>()); };

template <typename List>
concept HasTakeError = requires(List& list) {
  { TakeError(list) } -> std::convertible_to<bool>;
}
&&!requires { TakeError(std::declval<List>()); };

template <typename List>
concept HasToFirst = requires(List& list) {
  ToFirst(list);
}
&&!requires { ToFirst(std::declval<List>()); };

template <typename List>
concept HasToLast = requires(List& list) {
  ToLast(list);
}
&&!requires { ToLast(std::declval<List>()); };

template <typename List>
concept HasNext = requires(List& list) {
  Next(list);
}
&&!requires { Next(std::declval<List>()); };

template <typename List, typename Text>
concept HasInsertAfter = requires(List& list, const Text& text) {
  InsertAfter(list, text);
}
&&!requires(const Text& text) { InsertAfter(std::declval<List>(), text); };

template <typename List, typename Text>
concept HasInsertBefore = requires(List& list, const Text& text) {
  InsertBefore(list, text);
}
&&!requires(const Text& text) { InsertBefore(std::declval<List>(), text); };

// The list type as a whole.
template <typename List, typename Text>
concept ListWithCursor = std::copyable<List> && KnownElementText<Text> &&
    HasIsEmpty<List> && HasLength<List> && HasReadCurrent<List, Text> &&
    HasIsFirst<List> && HasIsLast<List> && HasTakeError<List> &&
    HasToFirst<List> && HasToLast<List> && HasNext<List> &&
    HasInsertAfter<List, Text> && HasInsertBefore<List, Text>;

// Says, one line for each, what the list type lacks, and gives whether it
// lacks nothing. Each condition is a plain bool, so that a failure reads as
// its message alone.
template <typename List, typename Text>
constexpr bool CheckListType() {
  constexpr bool copyable = std::copyable<List>;
  static_assert(copyable, "List must be copyable: a List is a plain value");
  constexpr bool text = KnownElementText<Text>;
  static_assert(text,
                "ElementText must be a string type or a record with members "
                "`length` and `chars`");
  constexpr bool is_empty = HasIsEmpty<List>;
  static_assert(is_empty, "missing bool IsEmpty(List), taking a copy");
  constexpr bool length = HasLength<List>;
  static_assert(length,
                "missing Length(List), taking a copy, giving an integer");
  constexpr bool read_current = HasReadCurrent<List, Text>;
  static_assert(read_current,
                "missing void ReadCurrent(List&, ElementText&), by reference");
  constexpr bool is_first = HasIsFirst<List>;
  static_assert(is_first, "missing bool IsFirst(List&), by reference");
  constexpr bool is_last = HasIsLast<List>;
  static_assert(is_last, "missing bool IsLast(List&), by reference");
  constexpr bool take_error = HasTakeError<List>;
  static_assert(take_error, "missing bool TakeError(List&), by reference");
  constexpr bool to_first = HasToFirst<List>;
  static_assert(to_first, "missing void ToFirst(List&), by reference");
  constexpr bool to_last = HasToLast<List>;
  static_assert(to_last, "missing void ToLast(List&), by reference");
  constexpr bool next = HasNext<List>;
  static_assert(next, "missing void Next(List&), by reference");
  constexpr bool insert_after = HasInsertAfter<List, Text>;
  static_assert(insert_after,
                "missing void InsertAfter(List&, const ElementText&), by "
                "reference");
  constexpr bool insert_before = HasInsertBefore<List, Text>;
  static_assert(insert_before,
                "missing void InsertBefore(List&, const ElementText&), by "
                "reference");
  return ListWithCursor<List, Text>;
}

}  // namespace checker

#endif  // LISTCHECK_CHECKER_LIST_CONCEPT_H_
