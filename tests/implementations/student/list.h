// A correct list type written the way a course's students write it: the
// empty list declared here and defined in list.cpp, a text record with
// Hungarian member names. The tests copy it and change one thing at a time.

#ifndef STUDENT_LIST_H
#define STUDENT_LIST_H

struct ElementText {
  int hossz;
  char betuk[256];
};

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

extern const List EmptyList;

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

#endif
