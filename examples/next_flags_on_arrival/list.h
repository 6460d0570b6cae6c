// A list type in a namespace of its own, with the element text as a
// record of a length and 255 characters, as a Pascal string is.
//
// Its mistake: Next sets the error flag when it arrives on the last
// element, instead of when it steps past it.

#ifndef NEXT_FLAGS_ON_ARRIVAL_LIST_H_
#define NEXT_FLAGS_ON_ARRIVAL_LIST_H_

#include <cstdint>

namespace lista {

struct ElementText {
  std::uint8_t length;
  char chars[255];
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
  std::int16_t count;
};

inline constexpr List EmptyList{nullptr, nullptr, false, 0};

bool IsEmpty(List list);
std::int16_t Length(List list);
void ReadCurrent(List& list, ElementText& text);
bool IsFirst(List& list);
bool IsLast(List& list);
bool TakeError(List& list);
void ToFirst(List& list);
void ToLast(List& list);
void Next(List& list);
void InsertAfter(List& list, const ElementText& text);
void InsertBefore(List& list, const ElementText& text);

}  // namespace lista

#endif  // NEXT_FLAGS_ON_ARRIVAL_LIST_H_
