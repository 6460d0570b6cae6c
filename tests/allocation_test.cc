// The list allocates exactly one block per inserted element and nothing
// else. This binary's malloc counts the blocks it hands out; the sanitizer
// builds, whose runtime owns malloc, leave this test out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <ostream>

#include "list/list.h"
#include "tests/case_name.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// This binary's malloc family counts the blocks it hands out and leaves the
// work to glibc's own functions, as glibc allows.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
  ++allocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
  ++allocations;
  return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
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
  friend void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
  }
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
        AllocationCase{
            "InsertAfterOne",
            [](List& l) { list::InsertAfter(l, MakeElementText("x")); }, 1},
        AllocationCase{
            "InsertBeforeOne",
            [](List& l) { list::InsertBefore(l, MakeElementText("x")); }, 1},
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
    tests::CaseName());

}  // namespace
