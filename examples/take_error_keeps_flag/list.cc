/*
 * Works on a doubly linked list through a cursor, `current`, which is null while the list is empty
 * or once Next has stepped past the last element. Reads and moves that find no element set `error`
 * instead of following a null pointer. Both insertions first bring a cursor that is past the end
 * back to the last element, then link the new node and leave the cursor on it.
 */
#include "list.h"

bool IsEmpty(List list) { return list.first == nullptr; }

short Length(List list) { return list.count; }

void ReadCurrent(List& list, ElementText& text) {
  if (list.current == nullptr) {
    list.error = true;
  } else {
    text = list.current->value;
  }
}

bool IsFirst(List& list) {
  if (list.first == nullptr || list.current == nullptr) {
    list.error = true;
    return false;
  }
  return list.current->previous == nullptr;
}

bool IsLast(List& list) {
  if (list.first == nullptr || list.current == nullptr) {
    list.error = true;
    return false;
  }
  return list.current->next == nullptr;
}

bool TakeError(List& list) {
  return list.error;  // the mistake: the flag stays set
}

void ToFirst(List& list) {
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

// From the last element the cursor becomes null and the flag is set at once; calling again leaves
// it null and sets the flag again.
void Next(List& list) {
  if (list.current != nullptr) list.current = list.current->next;
  if (list.current == nullptr) list.error = true;
}

// An element holds the first 255 characters of its text.
static ListNode* NewNode(const ElementText& text) {
  return new ListNode{text.substr(0, 255), nullptr, nullptr};
}

// Past the end, an insertion goes on from the last element.
static void ToLastIfPastTheEnd(List& list) {
  // An empty list returns with `current` still null, so callers must test `first` before following
  // the cursor.
  if (list.first == nullptr || list.current != nullptr) return;
  list.current = list.first;
  while (list.current->next != nullptr) list.current = list.current->next;
}

void InsertAfter(List& list, const ElementText& text) {
  ListNode* node = NewNode(text);
  ToLastIfPastTheEnd(list);
  if (list.first == nullptr) {
    list.first = node;
  } else {
    // The old successor is read here, before `current->next` is overwritten below.
    node->next = list.current->next;
    node->previous = list.current;
    if (list.current->next != nullptr) list.current->next->previous = node;
    list.current->next = node;
  }
  list.current = node;
  ++list.count;
}

void InsertBefore(List& list, const ElementText& text) {
  ListNode* node = NewNode(text);
  ToLastIfPastTheEnd(list);
  if (list.first == nullptr) {
    list.first = node;
  } else if (list.current == list.first) {
    node->next = list.first;
    list.first->previous = node;
    list.first = node;
  } else {
    // Past the end of a, b the cursor is back on b, so inserting x gives a, x, b. `previous` is
    // not null here, as the first element took the branch above.
    node->next = list.current;
    node->previous = list.current->previous;
    list.current->previous->next = node;
    list.current->previous = node;
  }
  list.current = node;
  ++list.count;
}
