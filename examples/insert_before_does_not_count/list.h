// A list type whose empty list is a value-initialised List (there is no
// EmptyList), with the element text as a record of an int length and 256
// characters.
//
// Its mistake: InsertBefore adds the element but does not count it.

#ifndef INSERT_BEFORE_DOES_NOT_COUNT_LIST_H_
#define INSERT_BEFORE_DOES_NOT_COUNT_LIST_H_

namespace mylist {

struct ElementText {
  int length = 0;
  char chars[256] = {};
};

struct ListNode {
  ElementText value;
  ListNode* next = nullptr;
  ListNode* previous = nullptr;
};

struct List {
  ListNode* first = nullptr;
  ListNode* current = nullptr;
  bool error = false;
  int count = 0;
};

bool IsEmpty(List list);
int Length(List list);
void ReadCurrent(List& list, ElementText& text);
bool IsFirst(List& list);
bool IsLast(List& list);
bool TakeError(List& list);
void ToFirst(List& list);
void ToLast(List& list);
void Next(List& list);
void InsertAfter(List& list, const ElementText& text);
void InsertBefore(List& list, const ElementText& text);

}  // namespace mylist

#endif  // INSERT_BEFORE_DOES_NOT_COUNT_LIST_H_
