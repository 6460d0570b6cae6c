// The list with a cursor: a doubly linked list of ElementTexts, a cursor
// (the current element), an element count and a sticky error flag.
//
// Contract:
// - A List is a plain value of four fields. Copying it copies the fields
//   only; the copy and its original then share the same nodes.
// - EmptyList is the only constructor and the only reset: assigning it to a
//   list starts the list afresh and clears its error flag. List{} is the
//   same value.
// - Misuse never throws, prints or stops: an operation that cannot do its
//   job sets `error`, does the rest of what its comment says, and returns.
//   The flag stays set until TakeError reads it or the list is reset.
//   Operations that succeed never touch the flag.
// - Only InsertAfter and InsertBefore allocate: one node each, from the node
//   store (node_store.h). No operation releases a node; a reset forgets the
//   nodes, and the store frees them all when the process ends.
// - "No current element" with elements in the list is the state that Next
//   leaves after stepping past the last element. In that state IsFirst and
//   IsLast set the flag and give false, and both insertions append the new
//   element after the last one (the cursor stands past the end, so "after"
//   and "before" it both mean the end).
// - `count` stops at kMaxCount instead of wrapping, so it stays positive
//   while the list has elements.
// - Moving the cursor and inspecting cost O(1), except ToLast and an
//   insertion without a current element, which walk the list.

#ifndef LISTCHECK_LIST_LIST_H_
#define LISTCHECK_LIST_LIST_H_

#include <cstdint>

#include "list/element_text.h"

namespace list {

// One element. The links come first: walking the list reads nothing else.
struct ListNode {
  ListNode* next = nullptr;      // nullptr on the last element
  ListNode* previous = nullptr;  // nullptr on the first element
  ElementText value;
};

struct List {
  ListNode* first = nullptr;    // nullptr exactly when the list has no elements
  ListNode* current = nullptr;  // the cursor; nullptr when there is none
  bool error = false;           // set by misuse, cleared by TakeError
  std::int16_t count = 0;       // elements inserted since the last reset
};

inline constexpr List EmptyList{};

inline constexpr std::int16_t kMaxCount = INT16_MAX;

// Returns true exactly when the list has no first element.
bool IsEmpty(List list);

// Returns the list's element count.
std::int16_t Length(List list);

// Copies the current element's text into `text`. Without a current element
// it sets the error flag and leaves `text` exactly as it was.
void ReadCurrent(List& list, ElementText& text);

// Returns true when the cursor is on the first element. On a list without
// elements, or without a current element, sets the error flag and gives
// false.
bool IsFirst(List& list);

// Returns true when the cursor is on the last element. On a list without
// elements, or without a current element, sets the error flag and gives
// false.
bool IsLast(List& list);

// Returns the error flag as it was and clears it.
bool TakeError(List& list);

// Moves the cursor to the first element; on a list without elements sets the
// error flag and leaves no current element.
void ToFirst(List& list);

// Moves the cursor to the last element; on a list without elements sets the
// error flag and leaves the cursor as it was.
void ToLast(List& list);

// Moves the cursor to the next element. Stepping past the last element
// leaves no current element; whenever there is no current element
// afterwards, it sets the error flag.
void Next(List& list);

// Adds a copy of `text` directly after the cursor and makes it current.
void InsertAfter(List& list, const ElementText& text);

// Adds a copy of `text` directly before the cursor and makes it current.
void InsertBefore(List& list, const ElementText& text);

}  // namespace list

#endif  // LISTCHECK_LIST_LIST_H_
