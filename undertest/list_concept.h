// What a list type must provide to be checked: the names of the data model
// and the eleven operations, with the argument passing the checks rely on.
//
// For a list type `List` with its `ElementText` (see element_texts.h), found
// by argument-dependent lookup, so in the list type's own namespace or the
// global one:
//   bool IsEmpty(List)                 and  Length(List) -> an integer,
//                                      taking a copy (a const& or a List&
//                                      will do: the checks pass a variable);
//   void ReadCurrent(List&, ElementText&);
//   bool IsFirst(List&), bool IsLast(List&), bool TakeError(List&);
//   void ToFirst(List&), void ToLast(List&), void Next(List&);
//   void InsertAfter(List&, const ElementText&);
//   void InsertBefore(List&, const ElementText&).
// "List&" means by reference: an operation that may move the cursor or
// change the error flag must change the caller's list, so a signature that
// also accepts a temporary (by value, or const&) is refused. A list type
// written in C takes a List* there; pointer_forms.inc makes those callable
// as above. Results of the void operations are ignored. The empty list is
// EmptyList where the list type has one, a value-initialised List otherwise
// (see list_under_test.h).
//
// CheckListType says what is wrong, one line for each thing: what is
// missing, and what exists with a signature the checks cannot use.

#ifndef LISTCHECK_UNDERTEST_LIST_CONCEPT_H_
#define LISTCHECK_UNDERTEST_LIST_CONCEPT_H_

#include <concepts>
#include <utility>

#include "undertest/element_texts.h"
#include "undertest/is_empty_and_length.h"

namespace undertest {

// Operations that take the caller's list: callable on a list variable, and
// not on a temporary. The ...Named concepts hold when the name is there in
// any form, so that a wrong form is told apart from a missing one.
template <typename List, typename Text>
concept HasReadCurrent = requires(List& list, Text& text) {
  ReadCurrent(list, text);
}
&&!requires(Text & text) { ReadCurrent(std::declval<List>(), text); };
template <typename List, typename Text>
concept ReadCurrentOnTemporary = requires(Text& text) {
  ReadCurrent(std::declval<List>(), text);
};

template <typename List>
concept HasIsFirst = requires(List& list) {
  { IsFirst(list) } -> std::convertible_to<bool>;
}
&&!requires { IsFirst(std::declval<List>()); };
template <typename List>
concept IsFirstNamed = requires(List& list) {
  IsFirst(list);
};
template <typename List>
concept IsFirstOnTemporary = requires {
  IsFirst(std::declval<List>());
};

template <typename List>
concept HasIsLast = requires(List& list) {
  { IsLast(list) } -> std::convertible_to<bool>;
}
&&!requires { IsLast(std::declval<List>()); };
template <typename List>
concept IsLastNamed = requires(List& list) {
  IsLast(list);
};
template <typename List>
concept IsLastOnTemporary = requires {
  IsLast(std::declval<List>());
};

template <typename List>
concept HasTakeError = requires(List& list) {
  { TakeError(list) } -> std::convertible_to<bool>;
}
&&!requires { TakeError(std::declval<List>()); };
template <typename List>
concept TakeErrorNamed = requires(List& list) {
  TakeError(list);
};
template <typename List>
concept TakeErrorOnTemporary = requires {
  TakeError(std::declval<List>());
};

template <typename List>
concept HasToFirst = requires(List& list) {
  ToFirst(list);
}
&&!requires { ToFirst(std::declval<List>()); };
template <typename List>
concept ToFirstOnTemporary = requires {
  ToFirst(std::declval<List>());
};

template <typename List>
concept HasToLast = requires(List& list) {
  ToLast(list);
}
&&!requires { ToLast(std::declval<List>()); };
template <typename List>
concept ToLastOnTemporary = requires {
  ToLast(std::declval<List>());
};

template <typename List>
concept HasNext = requires(List& list) {
  Next(list);
}
&&!requires { Next(std::declval<List>()); };
template <typename List>
concept NextOnTemporary = requires {
  Next(std::declval<List>());
};

template <typename List, typename Text>
concept HasInsertAfter = requires(List& list, const Text& text) {
  InsertAfter(list, text);
}
&&!requires(const Text& text) { InsertAfter(std::declval<List>(), text); };
template <typename List, typename Text>
concept InsertAfterOnTemporary = requires(const Text& text) {
  InsertAfter(std::declval<List>(), text);
};

template <typename List, typename Text>
concept HasInsertBefore = requires(List& list, const Text& text) {
  InsertBefore(list, text);
}
&&!requires(const Text& text) { InsertBefore(std::declval<List>(), text); };
template <typename List, typename Text>
concept InsertBeforeOnTemporary = requires(const Text& text) {
  InsertBefore(std::declval<List>(), text);
};

// The list type as a whole.
template <typename List, typename Text>
concept ListWithCursor = std::copyable<List> && KnownElementText<Text> &&
    HasIsEmpty<List> && HasLength<List> && HasReadCurrent<List, Text> &&
    HasIsFirst<List> && HasIsLast<List> && HasTakeError<List> &&
    HasToFirst<List> && HasToLast<List> && HasNext<List> &&
    HasInsertAfter<List, Text> && HasInsertBefore<List, Text>;

// Says, one line for each, what the list type lacks or has in a form the
// checks cannot use, and gives whether it is complete. Each condition is a
// plain bool, so that a failure reads as its message alone.
template <typename List, typename Text>
constexpr bool CheckListType() {
  constexpr bool copyable = std::copyable<List>;
  static_assert(copyable, "List must be copyable: a List is a plain value");
  constexpr bool text = KnownElementText<Text>;
  static_assert(text,
                "ElementText must be a record of an integer length and a "
                "char array, a Pascal string (a char or unsigned char array "
                "whose first byte is the length), or a string type made from "
                "a std::string_view or a const char*");
  constexpr bool is_empty = HasIsEmpty<List>;
  static_assert(is_empty, "missing bool IsEmpty(List), taking a copy");
  constexpr bool length = HasLength<List>;
  static_assert(length,
                "missing Length(List), taking a copy, giving an integer");

  // A form that takes a copy cannot change the caller's list.
  constexpr bool read_current_copies = ReadCurrentOnTemporary<List, Text>;
  static_assert(!read_current_copies,
                "ReadCurrent takes a copy of the List (or a const List&), so "
                "it cannot set the caller's error flag; declare it "
                "void ReadCurrent(List& list, ElementText& text)");
  constexpr bool read_current =
      HasReadCurrent<List, Text> || read_current_copies;
  static_assert(read_current,
                "missing void ReadCurrent(List&, ElementText&), by reference");

  constexpr bool is_first_copies = IsFirstOnTemporary<List>;
  static_assert(!is_first_copies,
                "IsFirst takes a copy of the List (or a const List&), so it "
                "cannot set the caller's error flag; declare it "
                "bool IsFirst(List& list)");
  constexpr bool is_first_named = IsFirstNamed<List> || is_first_copies;
  static_assert(is_first_named, "missing bool IsFirst(List&), by reference");
  constexpr bool is_first =
      !is_first_named || is_first_copies || HasIsFirst<List>;
  static_assert(is_first,
                "IsFirst must give a truth value: "
                "bool IsFirst(List& list)");

  constexpr bool is_last_copies = IsLastOnTemporary<List>;
  static_assert(!is_last_copies,
                "IsLast takes a copy of the List (or a const List&), so it "
                "cannot set the caller's error flag; declare it "
                "bool IsLast(List& list)");
  constexpr bool is_last_named = IsLastNamed<List> || is_last_copies;
  static_assert(is_last_named, "missing bool IsLast(List&), by reference");
  constexpr bool is_last = !is_last_named || is_last_copies || HasIsLast<List>;
  static_assert(is_last,
                "IsLast must give a truth value: "
                "bool IsLast(List& list)");

  constexpr bool take_error_copies = TakeErrorOnTemporary<List>;
  static_assert(!take_error_copies,
                "TakeError takes a copy of the List (or a const List&), so it "
                "cannot clear the caller's error flag; declare it "
                "bool TakeError(List& list)");
  constexpr bool take_error_named = TakeErrorNamed<List> || take_error_copies;
  static_assert(take_error_named,
                "missing bool TakeError(List&), by reference");
  constexpr bool take_error =
      !take_error_named || take_error_copies || HasTakeError<List>;
  static_assert(take_error,
                "TakeError must give a truth value: "
                "bool TakeError(List& list)");

  constexpr bool to_first_copies = ToFirstOnTemporary<List>;
  static_assert(!to_first_copies,
                "ToFirst takes a copy of the List (or a const List&), so it "
                "cannot move the caller's cursor; declare it "
                "void ToFirst(List& list)");
  constexpr bool to_first = HasToFirst<List> || to_first_copies;
  static_assert(to_first, "missing void ToFirst(List&), by reference");

  constexpr bool to_last_copies = ToLastOnTemporary<List>;
  static_assert(!to_last_copies,
                "ToLast takes a copy of the List (or a const List&), so it "
                "cannot move the caller's cursor; declare it "
                "void ToLast(List& list)");
  constexpr bool to_last = HasToLast<List> || to_last_copies;
  static_assert(to_last, "missing void ToLast(List&), by reference");

  constexpr bool next_copies = NextOnTemporary<List>;
  static_assert(!next_copies,
                "Next takes a copy of the List (or a const List&), so it "
                "cannot move the caller's cursor; declare it "
                "void Next(List& list)");
  constexpr bool next = HasNext<List> || next_copies;
  static_assert(next, "missing void Next(List&), by reference");

  constexpr bool insert_after_copies = InsertAfterOnTemporary<List, Text>;
  static_assert(!insert_after_copies,
                "InsertAfter takes a copy of the List (or a const List&), so "
                "it cannot change the caller's list; declare it "
                "void InsertAfter(List& list, const ElementText& text)");
  constexpr bool insert_after =
      HasInsertAfter<List, Text> || insert_after_copies;
  static_assert(insert_after,
                "missing void InsertAfter(List&, const ElementText&), by "
                "reference");

  constexpr bool insert_before_copies = InsertBeforeOnTemporary<List, Text>;
  static_assert(!insert_before_copies,
                "InsertBefore takes a copy of the List (or a const List&), so "
                "it cannot change the caller's list; declare it "
                "void InsertBefore(List& list, const ElementText& text)");
  constexpr bool insert_before =
      HasInsertBefore<List, Text> || insert_before_copies;
  static_assert(insert_before,
                "missing void InsertBefore(List&, const ElementText&), by "
                "reference");
  return ListWithCursor<List, Text>;
}

}  // namespace undertest

#endif  // LISTCHECK_UNDERTEST_LIST_CONCEPT_H_
