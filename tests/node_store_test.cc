// The node store from several threads at once: every node handed out is a
// node of its own, and every list keeps what was inserted into it.

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "list/list.h"
#include "list/node_store.h"

namespace {

constexpr int kThreads = 4;
constexpr int kElements = 3000;  // many blocks each, largest ones included

std::string TextFor(int thread, int i) {
  return std::to_string(thread) + ":" + std::to_string(i);
}

TEST(NodeStoreTest, ThreadsTakeNodesAtOnceWithoutSharingOne) {
  std::array<list::List, kThreads> lists{};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&lists, t] {
      for (int i = 0; i < kElements; ++i) {
        list::InsertAfter(lists[t], list::MakeElementText(TextFor(t, i)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::set<const list::ListNode*> seen;
  for (int t = 0; t < kThreads; ++t) {
    int i = 0;
    for (const list::ListNode* node = lists[t].first; node != nullptr;
         node = node->next, ++i) {
      ASSERT_TRUE(seen.insert(node).second) << "a node is in two places";
      ASSERT_EQ(list::TextOf(node->value), TextFor(t, i));
    }
    EXPECT_EQ(i, kElements);
  }
}

TEST(NodeStoreTest, ReleaseFromAnotherThreadLeavesThisThreadANewBlock) {
  list::List mine = list::EmptyList;
  list::InsertAfter(mine, list::MakeElementText("before"));
  std::thread(list::ReleaseAllNodes).join();
  // The block of "before" is freed; the sanitizer build sees any write to it.
  mine = list::EmptyList;
  for (int i = 0; i < 100; ++i) {
    list::InsertAfter(mine, list::MakeElementText(std::to_string(i)));
  }
  EXPECT_EQ(list::TextOf(mine.first->value), "0");
  EXPECT_EQ(list::TextOf(mine.current->value), "99");
}

}  // namespace
