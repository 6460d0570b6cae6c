/*
 * Keeps a doubly linked list with a cursor, current. Insertions link a new node beside the cursor,
 * move the cursor onto it and raise count. Next can carry the cursor off the end, leaving current
 * NULL while the list still has elements. An operation that cannot be done sets error, which stays
 * set through later calls until TakeError returns and clears it.
 */
#include "list.h"

#include <stdlib.h>
#include <string.h>

const List EmptyList = {NULL, NULL, false, 0};

bool IsEmpty(List list) { return list.first == NULL; }

short Length(List list) { return list.count; }

void ReadCurrent(List* list, ElementText text) {
  if (list->current == NULL) {
    list->error = true;
    return;
  }
  /* The size is taken from the type, as the parameter text is only a pointer here; all 256 bytes
     are copied. */
  memcpy(text, list->current->value, sizeof(ElementText));
}

bool IsFirst(List* list) {
  if (list->first == NULL) {
    list->error = true;
    return false;
  }
  return list->current->previous == NULL;
}

bool IsLast(List* list) {
  if (list->first == NULL) {
    list->error = true;
    return false;
  }
  return list->current->next == NULL;
}

bool TakeError(List* list) {
  bool was = list->error;
  list->error = false;
  return was;
}

void ToFirst(List* list) {
  if (list->first == NULL) list->error = true;
  list->current = list->first;
}

void ToLast(List* list) {
  if (list->first == NULL) {
    list->error = true;
    return;
  }
  list->current = list->first;
  while (list->current->next != NULL) list->current = list->current->next;
}

void Next(List* list) {
  if (list->current != NULL) list->current = list->current->next;
  /* Stepping off the last element already sets error, not just a call made past the end. */
  if (list->current == NULL) list->error = true;
}

static ListNode* NewNode(const ElementText text) {
  ListNode* node = malloc(sizeof(ListNode));
  memcpy(node->value, text, sizeof(ElementText));
  node->next = NULL;
  node->previous = NULL;
  return node;
}

/* Past the end, an insertion goes on from the last element. */
static void ToLastIfPastTheEnd(List* list) {
  if (list->first == NULL || list->current != NULL) return;
  list->current = list->first;
  while (list->current->next != NULL) list->current = list->current->next;
}

void InsertAfter(List* list, const ElementText text) {
  ListNode* node = NewNode(text);
  /* Must come before the branches below, which dereference current whenever the list has elements. */
  ToLastIfPastTheEnd(list);
  if (list->first == NULL) {
    list->first = node;
  } else {
    node->next = list->current->next;
    node->previous = list->current;
    /* The old successor is reachable only through current->next, so its back link changes before
       that pointer is overwritten. */
    if (list->current->next != NULL) list->current->next->previous = node;
    list->current->next = node;
  }
  list->current = node;
  list->count++;
}

void InsertBefore(List* list, const ElementText text) {
  ListNode* node = NewNode(text);
  ToLastIfPastTheEnd(list);
  if (list->first == NULL) {
    list->first = node;
  } else if (list->current == list->first) {
    node->next = list->first;
    list->first->previous = node;
    list->first = node;
  } else {
    node->next = list->current;
    node->previous = list->current->previous;
    /* Current is not first here, so it has a predecessor, relinked before current->previous is
       replaced. */
    list->current->previous->next = node;
    list->current->previous = node;
  }
  list->current = node;
  list->count++;
}
