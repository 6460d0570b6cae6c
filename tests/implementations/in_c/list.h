/* A correct list type written in C: the operations take a List*, the text
   is a Pascal short string (the length in its first byte), the empty list
   is defined in list.c. */

#ifndef LIST_H
#define LIST_H

#include <stdbool.h>

typedef unsigned char ElementText[256];

typedef struct ListNode {
  ElementText value;
  struct ListNode* next;
  struct ListNode* previous;
} ListNode;

typedef struct {
  ListNode* first;
  ListNode* current;
  bool error;
  short count;
} List;

extern const List EmptyList;

bool IsEmpty(List list);
short Length(List list);
void ReadCurrent(List* list, ElementText text);
bool IsFirst(List* list);
bool IsLast(List* list);
bool TakeError(List* list);
void ToFirst(List* list);
void ToLast(List* list);
void Next(List* list);
void InsertAfter(List* list, const ElementText text);
void InsertBefore(List* list, const ElementText text);

#endif
