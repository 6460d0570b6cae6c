#include "list/node_store.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace list {
namespace {

// A node as the store hands it out, with the store's own link behind it.
struct StoredNode {
  ListNode node;
  StoredNode* older;
};

constinit std::atomic<StoredNode*> newest{nullptr};

struct ReleaseAtExit {
  ReleaseAtExit() = default;
  ReleaseAtExit(const ReleaseAtExit&) = delete;
  ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;
  ~ReleaseAtExit() { ReleaseAllNodes(); }
};
const ReleaseAtExit release_at_exit;

// Like operator new, which calls the new-handler until memory is found; but
// malloc keeps the C++ runtime's exception support (which operator new
// would throw through) out of the program and its start-up.
StoredNode* AllocateStoredNode() {
  for (;;) {
    // Raw storage, so that the 255 characters of the text are not zeroed on
    // every insertion; a StoredNode is an aggregate, so its lifetime begins
    // with the allocation (C++20 implicit object creation).
    if (void* block = std::malloc(sizeof(StoredNode))) {
      return static_cast<StoredNode*>(block);
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) std::abort();
    handler();
  }
}

}  // namespace

ListNode* NewNode() {
  StoredNode* stored = AllocateStoredNode();
  stored->node.next = nullptr;
  stored->node.previous = nullptr;
  stored->node.value.length = 0;
  stored->older = newest.load(std::memory_order_relaxed);
  while (!newest.compare_exchange_weak(stored->older, stored,
                                       std::memory_order_release,
                                       std::memory_order_relaxed)) {
  }
  return &stored->node;
}

void ReleaseAllNodes() {
  StoredNode* stored = newest.exchange(nullptr, std::memory_order_acquire);
  while (stored != nullptr) {
    StoredNode* older = stored->older;
    std::free(stored);
    stored = older;
  }
}

}  // namespace list
