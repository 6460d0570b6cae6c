// A list type written the plain way: the global namespace, std::string as
// the element text, EmptyList as the empty list.
//
// Its mistake: TakeError reports the flag but does not clear it.

#ifndef TAKE_ERROR_KEEPS_FLAG_LIST_H_
#define TAKE_ERROR_KEEPS_FLAG_LIST_H_

#include <string>

using ElementText = std::string;

struct ListNode {
  ElementText value;
  ListNode* next;
  ListNode* previous;
};

struct List {
  ListNode* first;
  ListNode* current;
  bool error;
  short count;
};

const List EmptyList = {nullptr, nullptr, false, 0};

bool IsEmpty(List list);
short Length(List list);
void ReadCurrent(List& list, ElementText& text);
bool IsFirst(List& list);
bool IsLast(List& list);
bool TakeError(List& list);
void ToFirst(List& list);
void ToLast(List& list);
void Next(List& list);
void InsertAfter(List& list, const ElementText& text);
void InsertBefore(List& list, const ElementText& text);

#endif  // TAKE_ERROR_KEEPS_FLAG_LIST_H_
