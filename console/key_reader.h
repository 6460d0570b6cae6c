// Reading the one key of the key wait from a terminal in raw mode (POSIX):
// byte by byte until the bytes make one whole key (key.h), then whatever
// follows it closely is read and dropped. Each limit is a constant here so
// that its edge can be shown.

#ifndef LISTCHECK_CONSOLE_KEY_READER_H_
#define LISTCHECK_CONSOLE_KEY_READER_H_

#include <cstddef>

namespace console {

// How long the rest of a key may take to arrive after its last byte, and so
// how long a lone ESC waits before it counts as the Escape key.
inline constexpr int kKeyTailMilliseconds = 100;
// No key is longer; the bytes beyond belong to what follows it.
inline constexpr std::size_t kLongestKey = 16;
// After the key, input is dropped until it has been quiet this long (a paste
// that arrives in chunks over ssh, a held key's repeats), but no longer than
// kLongestDrainMilliseconds in all.
inline constexpr int kQuietMilliseconds = 100;
inline constexpr int kLongestDrainMilliseconds = 500;

// Reads one key from `fd`, waiting for its first byte as long as it takes;
// returns its length in bytes, 0 at the end of input.
std::size_t ReadOneKey(int fd);

// Reads one byte of `fd`, waiting as long as it takes; false at the end of
// input or on an error. A signal that interrupts the read does not end it.
bool ReadOneByte(int fd, char& byte);

// Reads and drops what arrives on `fd` until it has been quiet for
// kQuietMilliseconds or kLongestDrainMilliseconds have passed.
void DropUntilQuiet(int fd);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_KEY_READER_H_
