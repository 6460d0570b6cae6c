// The node store: where every list node comes from and where it goes back.
//
// Lists never release nodes (a reset only forgets them), and copies of a
// List share nodes, so no list can know when a node is free. Every node
// therefore lives until the process ends, which is the lifetime a region
// is made for: the store carves nodes one after the other from blocks that
// it takes from the heap, and frees the blocks all at once, when the
// process ends or when ReleaseAllNodes is called. A node costs no memory
// beyond its own bytes and no heap call of its own.
//
// Each thread carves from a block of its own, so taking a node is safe from
// several threads at once: the only shared step is one atomic push per
// block. Blocks grow from kFirstBlockNodes nodes, doubling, to
// kLargestBlockNodes, so a short run takes little memory and a long list
// takes one heap block per kLargestBlockNodes nodes.

#ifndef LISTCHECK_LIST_NODE_STORE_H_
#define LISTCHECK_LIST_NODE_STORE_H_

#include <cstddef>

#include "list/list.h"

namespace list {

inline constexpr std::size_t kFirstBlockNodes = 16;
inline constexpr std::size_t kLargestBlockNodes = 256;

// Returns a new node with no links and an empty text. Takes a block from
// the heap only when the thread's block is full. When memory runs out it
// calls the new-handler until memory is found, as operator new does, and
// aborts the program when there is no new-handler.
ListNode* NewNode();

// Frees every node handed out so far. Every List that has elements then
// refers to freed nodes and must be reset to EmptyList before it is used
// again. Runs by itself when the process ends; call it earlier only where
// all lists of all threads are done with, as between the runs of a
// benchmark or a fuzzer. The calling thread's newest block is kept and
// serves the nodes after the call, so that a build after a release takes no
// heap block up to that block's size, and the heap, never emptied, is not
// given back to the system and faulted in anew every time.
void ReleaseAllNodes();

}  // namespace list

#endif  // LISTCHECK_LIST_NODE_STORE_H_
