// The two pipes between the deep check's judge and the server that runs
// the list type: one end of each, and reading and writing whole messages
// with a limit on how long the other side may take.

#ifndef LISTCHECK_WIRE_CHANNEL_H_
#define LISTCHECK_WIRE_CHANNEL_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wire {

// One end of the pipes: where this process reads and where it writes, as
// file descriptors on POSIX and handles on Windows.
struct Channel {
  std::intptr_t read = -1;
  std::intptr_t write = -1;
};

// Writes all of `bytes`; false when the other side is gone.
bool SendAll(const Channel& channel, std::string_view bytes);

enum class Received { kAll, kTimedOut, kClosed };

// Reads `size` bytes into `data`, waiting at most `timeout_ms` for the next
// bytes to come (the limit starts anew with every byte that comes); a
// negative limit waits for ever.
Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms);

}  // namespace wire

#endif  // LISTCHECK_WIRE_CHANNEL_H_
