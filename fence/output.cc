/*
 * Keeps only the start and the end of a child's output: bytes fill the head first, then a tail
 * that slides along with the newest. A running child's output is read under the drain's lock, a
 * finished one's after its reader is joined.
 */
#include "fence/output.h"

#include <algorithm>
#include <mutex>

namespace fence {

void Keep(KeptOutput& kept, std::string_view bytes) {
  kept.total += bytes.size();
  const std::size_t to_head =
      std::min(bytes.size(), kKeptHead - kept.head.size());
  kept.head.append(bytes.substr(0, to_head));
  bytes.remove_prefix(to_head);
  if (bytes.size() >= kKeptTail) {
    kept.tail.assign(bytes.substr(bytes.size() - kKeptTail));
    return;
  }
  kept.tail.append(bytes);
  if (kept.tail.size() > kKeptTail) {
    kept.tail.erase(0, kept.tail.size() - kKeptTail);
  }
}

std::string OutputSoFar(const Child& child) {
  if (!child.running || !child.drain) return "";
  const std::lock_guard<std::mutex> hold(child.drain->lock);
  return KeptText(child.drain->kept);
}

void CollectOutput(Child& child, Ending& ending) {
  if (!child.drain) return;
  child.drain->stop = true;
  child.drain->thread.join();
  // After the join the reader no longer writes here, so no lock is taken.
  ending.output = KeptText(child.drain->kept);
  ending.output_bytes = child.drain->kept.total;
  child.drain.reset();
}

std::string KeptText(const KeptOutput& kept) {
  // Of 100 KiB, 32 stay in the head, 64 in the tail, and 4 are left out.
  const std::uint64_t left_out =
      kept.total - kept.head.size() - kept.tail.size();
  if (left_out == 0) return kept.head + kept.tail;
  std::string text = kept.head;
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += "[… a kimenet közepéből " + std::to_string(left_out) +
          " bájt kimaradt; a kimenet " + std::to_string(kept.total) +
          " bájt …]\n";
  return text + kept.tail;
}

}  // namespace fence
