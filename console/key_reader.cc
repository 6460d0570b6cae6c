#include "console/key_reader.h"

#include <poll.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): clock_gettime is POSIX
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "console/key.h"

namespace console {
namespace {

// Waits for input on `fd` for at most `timeout_milliseconds` (-1: as long as
// it takes). A signal that interrupts the wait does not end it.
bool InputArrives(int fd, int timeout_milliseconds) {
  pollfd ready{fd, POLLIN, 0};
  int result;
  do {
    result = ::poll(&ready, 1, timeout_milliseconds);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

// Reads up to `size` bytes; 0 on end of input or error.
std::size_t ReadSome(int fd, char* bytes, std::size_t size) {
  ssize_t result;
  do {
    result = ::read(fd, bytes, size);
  } while (result < 0 && errno == EINTR);
  return result > 0 ? static_cast<std::size_t>(result) : 0;
}

long long NowMilliseconds() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool ReadOneByte(int fd, char& byte) { return ReadSome(fd, &byte, 1) == 1; }

std::size_t ReadOneKey(int fd) {
  std::array<char, kLongestKey> key;
  if (!ReadOneByte(fd, key[0])) return 0;
  std::size_t length = 1;
  while (length < key.size() &&
         !IsCompleteKey(std::string_view(key.data(), length)) &&
         InputArrives(fd, kKeyTailMilliseconds) &&
         ReadOneByte(fd, key[length])) {
    ++length;
  }
  return length;
}

void DropUntilQuiet(int fd) {
  const long long deadline = NowMilliseconds() + kLongestDrainMilliseconds;
  std::array<char, 256> dropped;
  for (;;) {
    const long long left = deadline - NowMilliseconds();
    if (left <= 0) return;
    const int wait =
        static_cast<int>(std::min<long long>(left, kQuietMilliseconds));
    if (!InputArrives(fd, wait)) return;
    if (ReadSome(fd, dropped.data(), dropped.size()) == 0) return;
  }
}

}  // namespace console
