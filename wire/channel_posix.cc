#include "wire/channel.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace wire {
namespace {

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool SendAll(const Channel& channel, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(Fd(channel.write), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms) {
  while (size > 0) {
    if (timeout_ms >= 0) {
      pollfd ready{Fd(channel.read), POLLIN, 0};
      const int result = ::poll(&ready, 1, timeout_ms);
      if (result < 0 && errno == EINTR) continue;
      if (result == 0) return Received::kTimedOut;
    }
    const ssize_t got = ::read(Fd(channel.read), data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Received::kClosed;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return Received::kAll;
}

}  // namespace wire
