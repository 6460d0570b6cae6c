#include "console/key.h"

#include <algorithm>
#include <cstddef>

namespace console {
namespace {

constexpr char kEscape = '\x1b';

// `bytes` without its first byte. Unlike substr it cannot throw, which keeps
// the C++ runtime's exception support out of the program.
std::string_view AfterFirst(std::string_view bytes) {
  bytes.remove_prefix(1);
  return bytes;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many continuation bytes follow a UTF-8 lead byte; 0 for any other.
std::size_t ContinuationsAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

bool IsCompleteCharacter(std::string_view bytes) {
  const auto broken = [](char c) { return !IsContinuation(c); };
  if (std::ranges::any_of(AfterFirst(bytes), broken)) return true;  // take it
  return bytes.size() > ContinuationsAfter(bytes[0]);
}

// ESC [ then parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, and
// one final byte 0x40-0x7E; `body` is what follows "ESC [".
bool IsCompleteControlSequence(std::string_view body) {
  if (!body.empty() && body[0] == '[') return body.size() >= 2;  // ESC [ [ x
  const auto ends_sequence = [](char c) {  // a final byte, or a broken one
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte > 0x3F;
  };
  return std::ranges::any_of(body, ends_sequence);
}

}  // namespace

bool IsCompleteKey(std::string_view bytes) {
  if (bytes[0] != kEscape) return IsCompleteCharacter(bytes);
  if (bytes.size() == 1) return false;
  const std::string_view rest = AfterFirst(bytes);
  switch (rest[0]) {
    case '[':
      return IsCompleteControlSequence(AfterFirst(rest));
    case 'O':
      return rest.size() >= 2;
    default:
      return IsCompleteKey(rest);  // Alt with a key, Alt with an arrow, ...
  }
}

}  // namespace console
