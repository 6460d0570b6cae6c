/* A correct list type written in C as C courses teach it: typedef'd
   structs, a pointer to the last node besides the first, an EmptyList(void)
   that fills a local List field by field, and texts as NUL-terminated
   strings in a char array. Past the end, an insertion goes last. */

#ifndef LIST_H
#define LIST_H
#include <stdbool.h>
typedef char ElementText[256];
typedef struct ListNode {
  ElementText value;
  struct ListNode* next;
  struct ListNode* previous;
} ListNode;
typedef struct {
  ListNode* first;
  ListNode* last;
  ListNode* current;
  int count;
  bool error;
} List;
List EmptyList(void);
bool IsEmpty(List list);
int Length(List list);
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
