// The axiom checks, and the builders with which they fill their lists.
//
// Every check is a template over an implementation of the list type: a
// struct that names its `List` and `ElementText` types and gives its empty
// list by `Empty()`, as undertest::UnderTest (list_under_test.h) does for the
// list type the program is built with. The list operations are found by
// argument-dependent lookup, so that the same checks run against list/,
// against any other implementation (list_concept.h says what it must have)
// and against faulty ones in the tests. Each check owns one list for its
// whole run and resets it to the empty list before every scenario.
//
// Conjunctions are && and stop at their first false operand: once a result
// is false, the inspections that would only feed it are not called. Building
// lists and moving the cursor always run.

#ifndef LISTCHECK_CHECKER_CHECKS_H_
#define LISTCHECK_CHECKER_CHECKS_H_

#include <cstdint>
#include <string_view>

#include "undertest/element_texts.h"

namespace checker {

// The one-character text with code 48 + i (low 8 bits): "1", "2", ... for
// i up to 9. Its `value` is the ElementText.
template <typename Implementation>
undertest::TextBox<typename Implementation::ElementText> ElementForIndex(
    int i) {
  const char code = static_cast<char>((48 + i) & 0xFF);
  return undertest::MakeText<typename Implementation::ElementText>(
      std::string_view(&code, 1));
}

// Resets `list`, then inserts the texts for 1 to n with InsertAfter.
template <typename Implementation>
void BuildByInsertAfter(typename Implementation::List& list, std::int16_t n) {
  list = Implementation::Empty();
  for (int i = 1; i <= n; ++i) {
    InsertAfter(list, ElementForIndex<Implementation>(i).value);
  }
}

// Resets `list`, then inserts the texts for 1 to n with InsertBefore.
template <typename Implementation>
void BuildByInsertBefore(typename Implementation::List& list, std::int16_t n) {
  list = Implementation::Empty();
  for (int i = 1; i <= n; ++i) {
    InsertBefore(list, ElementForIndex<Implementation>(i).value);
  }
}

// Puts the cursor on the n-th element from the front: ToFirst, then Next
// n - 1 times.
template <typename ListType>
void AdvanceTo(ListType& list, std::int16_t n) {
  ToFirst(list);
  for (int i = 2; i <= n; ++i) Next(list);
}

// Axiom 1: the empty list is empty, without error.
template <typename Implementation>
bool CheckAxiom1() {
  typename Implementation::List list = Implementation::Empty();
  return IsEmpty(list) && !TakeError(list);
}

// Axiom 2: a list is empty exactly when its length is 0.
template <typename Implementation>
bool CheckAxiom2() {
  using List = typename Implementation::List;
  List list = Implementation::Empty();
  const bool a = IsEmpty(list) && Length(list) == 0 && !TakeError(list);

  list = Implementation::Empty();
  InsertAfter(list, ElementForIndex<Implementation>(1).value);
  bool b = !IsEmpty(list) && Length(list) > 0 && !TakeError(list);

  list = Implementation::Empty();
  InsertBefore(list, ElementForIndex<Implementation>(1).value);
  b = b && !IsEmpty(list) && Length(list) > 0;

  return a == b;
}

// Axiom 3: reading the cursor, and asking first or last, on an empty list
// are errors. All three scenarios run; they meet only at the end.
template <typename Implementation>
bool CheckAxiom3() {
  typename Implementation::List list = Implementation::Empty();
  undertest::TextBox<typename Implementation::ElementText> text;
  ReadCurrent(list, text.value);
  const bool read_fails = TakeError(list);

  list = Implementation::Empty();
  static_cast<void>(IsFirst(list));
  const bool first_fails = TakeError(list);

  list = Implementation::Empty();
  static_cast<void>(IsLast(list));
  const bool last_fails = TakeError(list);

  return read_fails && first_fails && last_fails;
}

// From the first element, asks about every element but the last: none is
// the last, and walking there raises no error. Continues `holds`.
template <typename ListType>
bool NoneBeforeTheLastIsLast(ListType& list, bool holds) {
  const int last_pass = Length(list) - 2;
  for (int i = 0; i <= last_pass; ++i) {
    holds = holds && !IsLast(list) && !TakeError(list);
    Next(list);
  }
  return holds && !TakeError(list);
}

// From the first element, steps to every later element: none is the first,
// and no step raises an error. Continues `holds`.
template <typename ListType>
bool NoneAfterTheFirstIsFirst(ListType& list, bool holds) {
  const int last_pass = Length(list) - 1;
  for (int i = 1; i <= last_pass; ++i) {
    Next(list);
    holds = holds && !IsFirst(list) && !TakeError(list);
  }
  return holds;
}

// Axiom 5: the cursor recognises the first and the last element, in lists
// built by either insertion. Its five parts all run; they meet at the end.
template <typename Implementation>
bool CheckAxiom5() {
  constexpr std::int16_t kBuilt = 4;
  typename Implementation::List list = Implementation::Empty();

  // A single element is the last one.
  InsertAfter(list, ElementForIndex<Implementation>(1).value);
  ToLast(list);
  bool single_is_last = IsLast(list);
  list = Implementation::Empty();
  InsertBefore(list, ElementForIndex<Implementation>(1).value);
  ToLast(list);
  single_is_last = single_is_last && IsLast(list);

  // A single element is the first one.
  list = Implementation::Empty();
  InsertAfter(list, ElementForIndex<Implementation>(1).value);
  ToFirst(list);
  bool single_is_first = IsFirst(list);
  list = Implementation::Empty();
  InsertBefore(list, ElementForIndex<Implementation>(1).value);
  ToFirst(list);
  single_is_first = single_is_first && IsFirst(list);

  // The fourth of four elements is the last one.
  BuildByInsertAfter<Implementation>(list, kBuilt);
  AdvanceTo(list, kBuilt);
  bool fourth_is_last = IsLast(list);
  BuildByInsertBefore<Implementation>(list, kBuilt);
  AdvanceTo(list, kBuilt);
  fourth_is_last = fourth_is_last && IsLast(list);

  BuildByInsertAfter<Implementation>(list, kBuilt);
  ToFirst(list);
  bool no_early_last = NoneBeforeTheLastIsLast(list, true);
  BuildByInsertBefore<Implementation>(list, kBuilt);
  ToFirst(list);
  no_early_last = NoneBeforeTheLastIsLast(list, no_early_last);

  BuildByInsertAfter<Implementation>(list, kBuilt);
  ToFirst(list);
  bool no_late_first = NoneAfterTheFirstIsFirst(list, true);
  BuildByInsertBefore<Implementation>(list, kBuilt);
  ToFirst(list);
  no_late_first = NoneAfterTheFirstIsFirst(list, no_late_first);

  return single_is_last && single_is_first && fourth_is_last && no_early_last &&
         no_late_first;
}

}  // namespace checker

#endif  // LISTCHECK_CHECKER_CHECKS_H_
