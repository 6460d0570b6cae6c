// The node store: where every list node comes from and where it goes back.
//
// Lists never release nodes (a reset only forgets them), and copies of a
// List share nodes, so no list can know when a node is free. The store keeps
// every node it hands out on a chain of its own, which costs no extra
// allocation, and frees the whole chain when the process ends, so a run
// leaves no leak behind. Taking a node is safe from several threads at once.

#ifndef LISTCHECK_LIST_NODE_STORE_H_
#define LISTCHECK_LIST_NODE_STORE_H_

#include "list/list.h"

namespace list {

// Returns a new node with no links and an empty text: one heap allocation.
// When memory runs out it calls the new-handler until memory is found, as
// operator new does, and aborts the program when there is no new-handler.
ListNode* NewNode();

// Frees every node handed out so far. Every List that has elements then
// refers to freed nodes and must be reset to EmptyList before it is used
// again. Runs by itself when the process ends; call it earlier only where
// all lists are done with, as between the runs of a benchmark or a fuzzer.
void ReleaseAllNodes();

}  // namespace list

#endif  // LISTCHECK_LIST_NODE_STORE_H_
