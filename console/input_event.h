// Console input events, as a Windows console delivers them, and which of
// them ends the key wait. Kept free of <windows.h> so that the rule is the
// same, and tested, everywhere.

#ifndef LISTCHECK_CONSOLE_INPUT_EVENT_H_
#define LISTCHECK_CONSOLE_INPUT_EVENT_H_

#include <bitset>
#include <cstdint>
#include <span>

namespace console {

enum class InputKind { kKey, kMouse, kWindowSize, kMenu, kFocus, kOther };

struct InputEvent {
  InputKind kind = InputKind::kOther;
  bool key_down = false;          // for kKey: pressed, not released
  std::uint16_t virtual_key = 0;  // for kKey: the Windows virtual-key code
  bool dead_key = false;  // for kKey: an accent key that waits for its letter
};

// The key wait as it goes: which keys were down when it began and have not
// been released since. Such a key's presses are its repeats, not a press.
struct KeyWait {
  std::bitset<256> held;
};

// Begins a wait with `down_at_start` held down.
KeyWait StartKeyWait(std::span<const std::uint16_t> down_at_start);

// Takes the next event of the wait; returns true when it ends the wait: a
// key press other than Shift, Ctrl, Alt, the Windows keys, Caps Lock, Num
// Lock or Scroll Lock alone, the IME's composing key or a dead key, and not
// of a key held since the wait began. Key releases and every other kind of
// event do not end it.
bool EndsKeyWait(KeyWait& wait, const InputEvent& event);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_INPUT_EVENT_H_
