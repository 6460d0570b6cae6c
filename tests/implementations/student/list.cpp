/*
 * Keeps a doubly linked list whose insertions work at a cursor, current, and leave it on the new
 * node. When Next has moved the cursor past the end, both insertions put the element at the front.
 * Failed operations set error, which lasts until TakeError reads and resets it.
 */
#include "list.h"

// The extern declaration in list.h gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const List EmptyList = {nullptr, nullptr, false, 0};

bool IsEmpty(List list) { return list.first == nullptr; }

short Length(List list) { return list.count; }

void ReadCurrent(List& list, ElementText& text) {
  if (list.current == nullptr) {
    list.error = true;
    return;
  }
  // Assigning the struct copies the length and the whole character array, so the caller's text is
  // independent of the node.
  text = list.current->value;
}

bool IsFirst(List& list) {
  if (list.first == nullptr) {
    list.error = true;
    return false;
  }
  return list.current->previous == nullptr;
}

bool IsLast(List& list) {
  if (list.first == nullptr) {
    list.error = true;
    return false;
  }
  return list.current->next == nullptr;
}

bool TakeError(List& list) {
  bool was = list.error;
  list.error = false;
  return was;
}

void ToFirst(List& list) {
  // On an empty list current still becomes null, by copying first.
  if (list.first == nullptr) list.error = true;
  list.current = list.first;
}

void ToLast(List& list) {
  if (list.first == nullptr) {
    list.error = true;
    return;
  }
  list.current = list.first;
  while (list.current->next != nullptr) list.current = list.current->next;
}

void Next(List& list) {
  if (list.current != nullptr) list.current = list.current->next;
  if (list.current == nullptr) list.error = true;
}

void InsertAfter(List& list, const ElementText& text) {
  // Plain new leaves the links uninitialised, so each branch below has to set both next and
  // previous.
  ListNode* node = new ListNode;
  node->value = text;
  if (list.first == nullptr) {
    node->next = nullptr;
    node->previous = nullptr;
    list.first = node;
  } else if (list.current == nullptr) {  // past the end: it goes first
    node->next = list.first;
    node->previous = nullptr;
    list.first->previous = node;
    list.first = node;
  } else {
    node->next = list.current->next;
    node->previous = list.current;
    // With a, c and the cursor on a, inserting b points c back to b first, then a forward to b.
    if (list.current->next != nullptr) list.current->next->previous = node;
    list.current->next = node;
  }
  list.current = node;
  list.count++;
}

void InsertBefore(List& list, const ElementText& text) {
  ListNode* node = new ListNode;
  node->value = text;
  if (list.first == nullptr) {
    node->next = nullptr;
    node->previous = nullptr;
    list.first = node;
  } else if (list.current == nullptr) {  // past the end: it goes first
    node->next = list.first;
    node->previous = nullptr;
    list.first->previous = node;
    list.first = node;
  } else if (list.current == list.first) {
    node->next = list.first;
    node->previous = nullptr;
    list.first->previous = node;
    list.first = node;
  } else {
    node->next = list.current;
    node->previous = list.current->previous;
    // Uses the old current->previous, so it has to run before the next line replaces that link.
    list.current->previous->next = node;
    list.current->previous = node;
  }
  list.current = node;
  list.count++;
}
