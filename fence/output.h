// What a child writes on its standard output and error, drained from its
// pipe while it runs so that it never waits on a full pipe, and kept only
// in part: its first and its last bytes, and how many there were in all.
// A megabyte of debug output costs the judge 96 KiB, a gigabyte the same.

#ifndef LISTCHECK_FENCE_OUTPUT_H_
#define LISTCHECK_FENCE_OUTPUT_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fence/child.h"

namespace fence {

inline constexpr std::size_t kKeptHead = std::size_t{32} * 1024;
// A sanitizer's report, at the end, fits whole.
inline constexpr std::size_t kKeptTail = std::size_t{64} * 1024;

struct KeptOutput {
  std::string head;
  std::string tail;  // the last kKeptTail bytes after the head
  std::uint64_t total = 0;
};

// Keeps what of `bytes` the head and the tail take.
void Keep(KeptOutput& kept, std::string_view bytes);

// The head and the tail, with a line between them that says how many
// bytes were left out, when any were.
std::string KeptText(const KeptOutput& kept);

// The pipe's reader: a thread of this process that keeps what it reads.
struct Drain {
  std::mutex lock;
  KeptOutput kept;
  std::atomic<bool> stop{false};  // set once no writer can be left
  std::thread thread;
};

// Once no writer of `child`'s output can be left: waits for its reader and
// puts what it kept into `ending`. Nothing where the child had no reader.
void CollectOutput(Child& child, Ending& ending);

}  // namespace fence

#endif  // LISTCHECK_FENCE_OUTPUT_H_
