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

// The keys that type a character on some layout: space, the digits, the
// letters and the punctuation keys (VK_OEM_1 to VK_OEM_3, VK_OEM_4 to
// VK_OEM_8, VK_OEM_102). Dead keys are among them; a cursor or function
// key, which types nothing either, is not.
bool IsCharacterKey(std::uint16_t key) {
  return key == 0x20 || (key >= 0x30 && key <= 0x39) ||
         (key >= 0x41 && key <= 0x5A) || (key >= 0xBA && key <= 0xC0) ||
         (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}

bool IsDeadKey(const InputEvent& event) {
  return IsCharacterKey(event.virtual_key) && !event.ctrl &&
         event.character == 0;
}

}  // namespace

KeyWait StartKeyWait(std::span<const std::uint16_t> down_at_start,
                     std::uint32_t repeat_delay_milliseconds) {
  KeyWait wait;
  for (const std::uint16_t key : down_at_start) {
    if (key < wait.held.size()) wait.held.set(key);
  }
  wait.repeat_delay_milliseconds = repeat_delay_milliseconds;
  return wait;
}

bool EndsKeyWait(KeyWait& wait, const InputEvent& event) {
  if (event.kind != InputKind::kKey) return false;
  const bool known = event.virtual_key < wait.held.size();
  // A key-up record may come while the key is still held; the desktop's
  // answer, where it gives one, decides.
  if (known && event.now != KeyState::kDown && !event.key_down) {
    wait.held.reset(event.virtual_key);  // pressed again, it counts
  }
  if (!event.key_down) return false;
  if (known && wait.held.test(event.virtual_key)) {
    // Down still, or no answer and no key-up record since: a repeat.
    if (event.now != KeyState::kUp) return false;
    wait.held.reset(event.virtual_key);  // released unseen, and pressed
  }
  if (event.now == KeyState::kUnknown &&
      event.milliseconds < wait.repeat_delay_milliseconds) {
    return false;  // maybe the repeat of a key held since before the wait
  }
  return !IsDeadKey(event) &&
         std::ranges::find(kNotAKeyPress, event.virtual_key) ==
             kNotAKeyPress.end();
}

}  // namespace console
