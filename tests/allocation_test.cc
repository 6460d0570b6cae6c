// The list allocates exactly one block per inserted element and nothing
// else. This binary's operator new counts the blocks it hands out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <ostream>
#include <cstdlib>
#include <new>

#include "list/list.h"

namespace {

std::atomic<long> allocations{0};

// Like the library's operator new: the new-handler runs until memory is
// found or there is no handler left; nullptr then.
void* CountedAllocation(std::size_t size) {
  ++allocations;
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

}  // namespace

// These replacements hand out malloc blocks and take them back with free;
// GCC sees only the new and the free and warns of a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (void* block = CountedAllocation(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace {

using list::List;
using list::MakeElementText;

long AllocationsDuring(void (*run)(List&), List& target) {
  const long before = allocations;
  run(target);
  return allocations - before;
}

struct AllocationCase {
  const char* name;
  friend void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.name; }
  void (*run)(List&);
  long expected;
};

class AllocationTest : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationTest, CountsBlocks) {
  List three = list::EmptyList;
  for (const char* text : {"1", "2", "3"}) {
    list::InsertAfter(three, MakeElementText(text));
  }
  EXPECT_EQ(AllocationsDuring(GetParam().run, three), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, AllocationTest,
    testing::Values(
        AllocationCase{"InsertAfterOne",
                       [](List& l) { list::InsertAfter(l, MakeElementText("x")); },
                       1},
        AllocationCase{"InsertBeforeOne",
                       [](List& l) { list::InsertBefore(l, MakeElementText("x")); },
                       1},
        AllocationCase{"EveryOtherOperationNone",
                       [](List& l) {
                         list::ElementText text;
                         list::IsEmpty(l);
                         list::Length(l);
                         list::ReadCurrent(l, text);
                         list::IsFirst(l);
                         list::IsLast(l);
                         list::TakeError(l);
                         list::ToFirst(l);
                         list::ToLast(l);
                         list::Next(l);
                         l = list::EmptyList;
                       },
                       0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
