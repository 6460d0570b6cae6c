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

// Whether a key is physically down as its event is read. A pseudo-console
// (VS Code's terminal, mintty with ConPTY, ssh) sends a key-up right after
// every key-down, also of a key still held, so only the desktop knows;
// over ssh it gives no answer at all.
enum class KeyState { kDown, kUp, kUnknown };

struct InputEvent {
  InputKind kind = InputKind::kOther;
  bool key_down = false;          // for kKey: pressed, not released
  std::uint16_t virtual_key = 0;  // for kKey: the Windows virtual-key code
  char16_t character = 0;         // for kKey: what it types; 0: nothing
  bool ctrl = false;              // for kKey: Ctrl held, not as half of AltGr
  KeyState now = KeyState::kUnknown;  // for kKey
  std::uint32_t milliseconds = 0;     // since the wait began
};

// The key wait as it goes: which keys were down when it began and have not
// been released since. Such a key's presses are its repeats, not a press.
struct KeyWait {
  std::bitset<256> held;
  // The keyboard's delay before a held key repeats: where the desktop does
  // not tell whether a key is down, a press this soon after the wait began
  // may be the repeat of the key that started the program.
  std::uint32_t repeat_delay_milliseconds = 0;
};

// Begins a wait with `down_at_start` held down.
KeyWait StartKeyWait(std::span<const std::uint16_t> down_at_start,
                     std::uint32_t repeat_delay_milliseconds);

// Takes the next event of the wait; returns true when it ends the wait: a
// key press other than Shift, Ctrl, Alt, the Windows keys, Caps Lock, Num
// Lock or Scroll Lock alone, the IME's composing key or a dead key (a
// character key pressed without Ctrl that types nothing: its letter
// follows), and not the repeat of a key held since the wait began. Key
// releases and every other kind of event do not end it.
bool EndsKeyWait(KeyWait& wait, const InputEvent& event);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_INPUT_EVENT_H_
