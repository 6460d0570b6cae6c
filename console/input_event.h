// Console input events, as a Windows console delivers them, and which of
// them ends the key wait. Kept free of <windows.h> so that the rule is the
// same, and tested, everywhere.

#ifndef LISTCHECK_CONSOLE_INPUT_EVENT_H_
#define LISTCHECK_CONSOLE_INPUT_EVENT_H_

#include <cstdint>

namespace console {

enum class InputKind { kKey, kMouse, kWindowSize, kMenu, kFocus, kOther };

struct InputEvent {
  InputKind kind = InputKind::kOther;
  bool key_down = false;          // for kKey: pressed, not released
  std::uint16_t virtual_key = 0;  // for kKey: the Windows virtual-key code
};

// Returns true for a key press other than Shift, Ctrl, Alt, Caps Lock,
// Num Lock or Scroll Lock alone; false for key releases and every other
// kind of event.
bool EndsKeyWait(const InputEvent& event);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_INPUT_EVENT_H_
