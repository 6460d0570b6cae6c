#include "console/input_event.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

// The Windows virtual-key codes of keys that are no key press of their own.
constexpr std::array<std::uint16_t, 15> kNotAKeyPress = {
    0x10, 0x11, 0x12,              // VK_SHIFT, VK_CONTROL, VK_MENU (Alt)
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4,  // VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, ...
    0xA5,                          // VK_RMENU
    0x5B, 0x5C,                    // VK_LWIN, VK_RWIN: Win+D, Win+Tab, ...
    0x14, 0x90, 0x91,              // VK_CAPITAL, VK_NUMLOCK, VK_SCROLL
    0xE5,                          // VK_PROCESSKEY: the IME is composing
};

}  // namespace

KeyWait StartKeyWait(std::span<const std::uint16_t> down_at_start) {
  KeyWait wait;
  for (const std::uint16_t key : down_at_start) {
    if (key < wait.held.size()) wait.held.set(key);
  }
  return wait;
}

bool EndsKeyWait(KeyWait& wait, const InputEvent& event) {
  if (event.kind != InputKind::kKey) return false;
  const bool known = event.virtual_key < wait.held.size();
  if (!event.key_down) {
    if (known) wait.held.reset(event.virtual_key);  // pressed again: counts
    return false;
  }
  if (known && wait.held.test(event.virtual_key)) return false;  // a repeat
  return !event.dead_key &&
         std::ranges::find(kNotAKeyPress, event.virtual_key) ==
             kNotAKeyPress.end();
}

}  // namespace console
