#include "list/node_store.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace list {
namespace {

// A block as the store takes it from the heap: this header, then its nodes.
struct Block {
  Block* older;       // the block taken before this one
  std::size_t nodes;  // how many nodes follow the header
};
static_assert(sizeof(Block) % alignof(ListNode) == 0,
              "the nodes right after the header must be aligned");

ListNode* NodesOf(Block* block) {
  return reinterpret_cast<ListNode*>(block + 1);
}

// The thread's block: its nodes are handed out from `next` up to `end`.
struct Region {
  Block* block = nullptr;
  ListNode* next = nullptr;
  ListNode* end = nullptr;
  unsigned generation = 0;  // of the store, when the block was taken
};

constinit thread_local Region region;

// Every block of every thread, newest first, and how many times the blocks
// have been released, so that a thread can tell that its block is gone.
constinit std::atomic<Block*> newest{nullptr};
constinit std::atomic<unsigned> generation{0};

// Frees the blocks from `block` on along their `older` links, all but
// `kept`.
void FreeBlocks(Block* block, const Block* kept) {
  while (block != nullptr) {
    Block* older = block->older;
    if (block != kept) std::free(block);
    block = older;
  }
}

struct ReleaseAtExit {
  ReleaseAtExit() = default;
  ReleaseAtExit(const ReleaseAtExit&) = delete;
  ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;
  ~ReleaseAtExit() {
    generation.fetch_add(1, std::memory_order_relaxed);
    FreeBlocks(newest.exchange(nullptr, std::memory_order_acquire), nullptr);
  }
};
const ReleaseAtExit release_at_exit;

// Like operator new, which calls the new-handler until memory is found; but
// malloc keeps the C++ runtime's exception support (which operator new
// would throw through) out of the program and its start-up.
Block* AllocateBlock(std::size_t nodes) {
  for (;;) {
    // Raw storage, so that the nodes' texts are not zeroed; Block and
    // ListNode are aggregates, so their lifetimes begin with the allocation
    // (C++20 implicit object creation).
    if (void* memory = std::malloc(sizeof(Block) + nodes * sizeof(ListNode))) {
      auto* block = static_cast<Block*>(memory);
      block->nodes = nodes;
      return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) std::abort();
    handler();
  }
}

// The way to a new block stays a call of its own, so that the way to a node
// saves no registers: that halves what a node costs.
#if defined(_MSC_VER)
#define LISTCHECK_NOINLINE __declspec(noinline)
#else
#define LISTCHECK_NOINLINE __attribute__((noinline))
#endif

// Gives the thread a new block, twice the size of its last one, up to
// kLargestBlockNodes; the block's one shared step is its push on the chain.
LISTCHECK_NOINLINE void StartBlock(Region& here, unsigned now) {
  if (here.generation != now) here = Region{nullptr, nullptr, nullptr, now};
  const std::size_t nodes =
      here.block == nullptr
          ? kFirstBlockNodes
          : std::min(here.block->nodes * 2, kLargestBlockNodes);
  Block* block = AllocateBlock(nodes);
  block->older = newest.load(std::memory_order_relaxed);
  while (!newest.compare_exchange_weak(block->older, block,
                                       std::memory_order_release,
                                       std::memory_order_relaxed)) {
  }
  here.block = block;
  here.next = NodesOf(block);
  here.end = here.next + nodes;
}

}  // namespace

ListNode* NewNode() {
  Region& here = region;
  const unsigned now = generation.load(std::memory_order_relaxed);
  if (here.next == here.end || here.generation != now) StartBlock(here, now);
  ListNode* node = here.next++;
  node->next = nullptr;
  node->previous = nullptr;
  node->value.length = 0;
  return node;
}

void ReleaseAllNodes() {
  // Every other thread's block goes; this thread's newest block is kept and
  // handed out again from its first node.
  Region& here = region;
  const unsigned now = generation.load(std::memory_order_relaxed);
  Block* const kept = here.generation == now ? here.block : nullptr;
  generation.store(now + 1, std::memory_order_relaxed);
  here.generation = now + 1;
  here.next = kept == nullptr ? nullptr : NodesOf(kept);
  here.end = kept == nullptr ? nullptr : here.next + kept->nodes;
  Block* const chain = newest.load(std::memory_order_acquire);
  if (chain == kept && (kept == nullptr || kept->older == nullptr)) return;
  FreeBlocks(newest.exchange(kept, std::memory_order_acq_rel), kept);
  if (kept != nullptr) kept->older = nullptr;
}

}  // namespace list
