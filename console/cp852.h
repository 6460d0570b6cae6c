// Code page 852 to UTF-8, by a table compiled into the program: no locale,
// no iconv, nothing read at run time.

#ifndef LISTCHECK_CONSOLE_CP852_H_
#define LISTCHECK_CONSOLE_CP852_H_

#include <string_view>

namespace console {

// Returns the UTF-8 bytes (one to three) of the code page 852 character `c`.
std::string_view Utf8Of(char c);

// Returns the UTF-16 code unit of the code page 852 character `c`: all of
// them lie in the Basic Multilingual Plane.
char16_t Utf16Of(char c);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_CP852_H_
