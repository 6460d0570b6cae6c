// Only the insertions allocate, and they take one heap block for many
// nodes; a release keeps a block for the nodes after it. This binary's
// malloc counts the blocks it hands out; the sanitizer builds, whose runtime
// owns malloc, leave this test out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <ostream>
#include <thread>

#include "list/list.h"
#include "list/node_store.h"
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

// Three elements in a thread of its own, then the operation: the thread's
// first block is not full yet, so only an operation that allocates besides
// taking a node shows up.
TEST_P(AllocationTest, CountsBlocks) {
  long during = -1;
  std::thread([&] {
    List three = list::EmptyList;
    for (const char* text : {"1", "2", "3"}) {
      list::InsertAfter(three, MakeElementText(text));
    }
    during = AllocationsDuring(GetParam().run, three);
  }).join();
  EXPECT_EQ(during, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryOperation, AllocationTest,
    testing::Values(
        AllocationCase{
            "InsertAfterTakesANodeOfItsBlock",
            [](List& l) { list::InsertAfter(l, MakeElementText("x")); }, 0},
        AllocationCase{
            "InsertBeforeTakesANodeOfItsBlock",
            [](List& l) { list::InsertBefore(l, MakeElementText("x")); }, 0},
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

// Heap blocks that `insertions` insertions take in a thread of their own,
// which starts without a block. Nothing else allocates meanwhile: the
// starting thread only waits.
long BlocksForInsertions(long insertions) {
  long blocks = 0;
  std::thread([&] {
    const long before = allocations;
    List grown = list::EmptyList;
    for (long i = 0; i < insertions; ++i) {
      list::InsertBefore(grown, MakeElementText("x"));
    }
    blocks = allocations - before;
  }).join();
  return blocks;
}

struct BlocksCase {
  const char* name;
  long insertions;
  long blocks;
  friend void PrintTo(const BlocksCase& c, std::ostream* os) { *os << c.name; }
};

class BlocksTest : public testing::TestWithParam<BlocksCase> {};

TEST_P(BlocksTest, OneHeapBlockForManyNodes) {
  EXPECT_EQ(BlocksForInsertions(GetParam().insertions), GetParam().blocks);
}

// Blocks of 16, 32, 64 and 128 nodes, then of 256 nodes each.
constexpr long kGrown = 16 + 32 + 64 + 128;

INSTANTIATE_TEST_SUITE_P(
    Growth, BlocksTest,
    testing::Values(BlocksCase{"OneNodeOneBlock", 1, 1},
                    BlocksCase{"FirstBlockFull", 16, 1},
                    BlocksCase{"OneMoreStartsTheSecond", 17, 2},
                    BlocksCase{"FourGrowingBlocks", kGrown, 4},
                    BlocksCase{"ThenTheLargest", kGrown + 1, 5},
                    BlocksCase{"LargestBlocksFromThenOn", kGrown + 10 * 256 + 1,
                               15}),
    tests::CaseName());

TEST(ReleaseTest, KeepsTheNewestBlockForTheNextNodes) {
  std::thread([] {
    List grown = list::EmptyList;
    for (int i = 0; i < 40; ++i) {  // blocks of 16 and 32 nodes
      list::InsertAfter(grown, MakeElementText("x"));
    }
    list::ReleaseAllNodes();
    const long before = allocations;
    grown = list::EmptyList;
    for (int i = 0; i < 32; ++i) list::InsertAfter(grown, MakeElementText("y"));
    EXPECT_EQ(allocations - before, 0) << "the kept block serves 32 nodes";
    list::InsertAfter(grown, MakeElementText("z"));
    EXPECT_EQ(allocations - before, 1) << "then a block of 64 nodes";
  }).join();
}

TEST(ReleaseTest, ABlockReleasedByAnotherThreadIsNotUsedAgain) {
  List mine = list::EmptyList;
  list::InsertAfter(mine, MakeElementText("x"));  // this thread has a block
  std::thread(list::ReleaseAllNodes).join();
  const long before = allocations;
  mine = list::EmptyList;
  list::InsertAfter(mine, MakeElementText("y"));
  EXPECT_EQ(allocations - before, 1) << "the freed block must not serve";
  EXPECT_EQ(list::TextOf(mine.first->value), "y");
}

}  // namespace
