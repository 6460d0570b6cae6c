// What one key press sends: the bytes a terminal writes for a single key.
//
// A plain key is one byte; a letter beyond ASCII is one UTF-8 character; a
// cursor or function key is an escape sequence (ESC [ ... final, ESC O x, or
// the Linux console's ESC [ [ x); Alt with a key is ESC and that key. A lone
// ESC is the Escape key, which only the absence of more bytes can tell.

#ifndef LISTCHECK_CONSOLE_KEY_H_
#define LISTCHECK_CONSOLE_KEY_H_

#include <string_view>

namespace console {

// Returns true when `bytes` (not empty) are one whole key, false when more
// bytes of the same key may follow.
bool IsCompleteKey(std::string_view bytes);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_KEY_H_
