#include "console/input_event.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

// The Windows virtual-key codes of the modifier and lock keys, either side.
constexpr std::array<std::uint16_t, 12> kModifierAndLockKeys = {
    0x10, 0x11, 0x12,              // VK_SHIFT, VK_CONTROL, VK_MENU (Alt)
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4,  // VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, ...
    0xA5,                          // VK_RMENU
    0x14, 0x90, 0x91,              // VK_CAPITAL, VK_NUMLOCK, VK_SCROLL
};

}  // namespace

bool EndsKeyWait(const InputEvent& event) {
  return event.kind == InputKind::kKey && event.key_down &&
         std::ranges::find(kModifierAndLockKeys, event.virtual_key) ==
             kModifierAndLockKeys.end();
}

}  // namespace console
