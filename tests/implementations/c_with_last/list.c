#include "list.h"

#include <stdlib.h>
#include <string.h>

List EmptyList(void) {
  List e;
  e.first = NULL;
  e.last = NULL;
  e.current = NULL;
  e.count = 0;
  e.error = false;
  return e;
}
bool IsEmpty(List list) { return list.first == NULL; }
int Length(List list) { return list.count; }
void ReadCurrent(List* list, ElementText text) {
  if (list->current == NULL) {
    list->error = true;
    return;
  }
  strcpy(text, list->current->value);
}
bool IsFirst(List* list) {
  if (list->first == NULL) {
    list->error = true;
    return false;
  }
  return list->current == list->first;
}
bool IsLast(List* list) {
  if (list->first == NULL) {
    list->error = true;
    return false;
  }
  return list->current == list->last;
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
  if (list->first == NULL) list->error = true;
  list->current = list->last;
}
void Next(List* list) {
  if (list->current != NULL) list->current = list->current->next;
  if (list->current == NULL) list->error = true;
}
static ListNode* NewNode(const ElementText text) {
  ListNode* node = malloc(sizeof(ListNode));
  strncpy(node->value, text, 255);
  node->value[255] = 0;
  node->next = NULL;
  node->previous = NULL;
  return node;
}
void InsertAfter(List* list, const ElementText text) {
  ListNode* node = NewNode(text);
  if (list->first == NULL) {
    list->first = node;
    list->last = node;
  } else {
    if (list->current == NULL) list->current = list->last;
    node->next = list->current->next;
    node->previous = list->current;
    if (list->current->next != NULL)
      list->current->next->previous = node;
    else
      list->last = node;
    list->current->next = node;
  }
  list->current = node;
  list->count++;
}
void InsertBefore(List* list, const ElementText text) {
  ListNode* node = NewNode(text);
  if (list->first == NULL) {
    list->first = node;
    list->last = node;
  } else if (list->current == NULL) {
    /* Past the end, the new element goes last. */
    node->previous = list->last;
    list->last->next = node;
    list->last = node;
  } else {
    node->next = list->current;
    node->previous = list->current->previous;
    if (list->current->previous != NULL)
      list->current->previous->next = node;
    else
      list->first = node;
    list->current->previous = node;
  }
  list->current = node;
  list->count++;
}
