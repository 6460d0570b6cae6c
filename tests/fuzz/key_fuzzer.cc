// Fuzzes the bench's key reader on what a terminal may send: the input goes
// through a pipe, and the reader takes it key by key to its end. It must
// never crash, hang or take more than a key's bytes at a time.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/key_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // What a pipe holds without its writer waiting: the reader's bytes only.
  if (size > 4096) return 0;
  int ends[2];
  if (pipe(ends) != 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t wrote = write(ends[1], data + written, size - written);
    if (wrote <= 0) break;
    written += static_cast<std::size_t>(wrote);
  }
  close(ends[1]);  // the end of input ends every wait
  std::size_t read = 0;
  for (std::size_t key; (key = console::ReadOneKey(ends[0])) != 0;) {
    if (key > console::kLongestKey) std::abort();
    read += key;
    if (read > written) std::abort();
  }
  close(ends[0]);
  return 0;
}
