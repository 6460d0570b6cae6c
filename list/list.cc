/*
 * Moves a cursor over doubly linked nodes and inserts new ones beside it. Both insertions fill a
 * fresh node first, then choose a link helper by whether the list is empty and whether there is a
 * cursor; the helper leaves the cursor on the new node. No tail pointer is kept, so reaching the
 * end means walking from the first node.
 */
#include "list/list.h"

#include "list/node_store.h"

namespace list {
namespace {

// The list must have an element: `first` is dereferenced unchecked, so callers test for an empty
// list beforehand.
ListNode* LastNode(const List& list) {
  ListNode* node = list.first;
  while (node->next != nullptr) node = node->next;
  return node;
}

// Puts `node` into an empty list as its only element and makes it current.
void LinkOnly(List& list, ListNode* node) {
  // The node's own links are not written here, so they must already be null or LastNode would walk
  // on past it.
  list.first = node;
  list.current = node;
}

// Puts `node` directly after `anchor` and makes it current.
void LinkAfter(List& list, ListNode* anchor, ListNode* node) {
  node->next = anchor->next;
  node->previous = anchor;
  // Must run before `anchor->next` is overwritten, which is the only way here to the old
  // successor.
  if (anchor->next != nullptr) anchor->next->previous = node;
  anchor->next = node;
  list.current = node;
}

// Puts `node` directly before `anchor` and makes it current.
void LinkBefore(List& list, ListNode* anchor, ListNode* node) {
  node->next = anchor;
  node->previous = anchor->previous;
  if (anchor->previous == nullptr) {
    // The anchor was the first element, so the list's head has to move to the new node.
    list.first = node;
  } else {
    anchor->previous->next = node;
  }
  anchor->previous = node;
  list.current = node;
}

void CountOneMore(List& list) {
  if (list.count < kMaxCount) ++list.count;
}

}  // namespace

bool IsEmpty(List list) { return list.first == nullptr; }

std::int16_t Length(List list) { return list.count; }

void ReadCurrent(List& list, ElementText& text) {
  if (list.current == nullptr) {
    list.error = true;
    return;
  }
  CopyText(list.current->value, text);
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
  const bool error = list.error;
  list.error = false;
  return error;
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
  list.current = LastNode(list);
}

void Next(List& list) {
  if (list.current != nullptr) list.current = list.current->next;
  if (list.current == nullptr) list.error = true;
}

void InsertAfter(List& list, const ElementText& text) {
  ListNode* node = NewNode();
  CopyText(text, node->value);
  if (list.first == nullptr) {
    LinkOnly(list, node);
  } else if (list.current != nullptr) {
    LinkAfter(list, list.current, node);
  } else {
    LinkAfter(list, LastNode(list), node);
  }
  CountOneMore(list);
}

void InsertBefore(List& list, const ElementText& text) {
  ListNode* node = NewNode();
  CopyText(text, node->value);
  if (list.first == nullptr) {
    LinkOnly(list, node);
  } else if (list.current != nullptr) {
    LinkBefore(list, list.current, node);
  } else {
    // With A, B and no cursor, inserting X and then Y gives A, B, Y, X: X is appended and becomes
    // current, so Y goes before it.
    LinkAfter(list, LastNode(list), node);
  }
  CountOneMore(list);
}

}  // namespace list
