// The command line, the environment and the console as UTF-8: on POSIX as
// they are, on Windows through their wide form.

#ifndef LISTCHECK_UTF8_SYSTEM_H_
#define LISTCHECK_UTF8_SYSTEM_H_

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utf8 {

// The program's arguments, the program's name first: on Windows `argv` is
// in the ANSI code page, which turns an "ő" into an "o" or a "?", so they
// are read again from the wide command line.
std::vector<std::string> Arguments(int argc, char** argv);

// The environment variable `name`, none where it is not set.
std::optional<std::string> GetVariable(const char* name);

// Sets `name` to `value` unless it is set already.
void SetVariableUnlessSet(const char* name, const std::string& value);

// Writes `text` to `stream` and flushes it. A Windows console gets it as
// wide characters, which it shows whatever its code page, so that the
// program need not change the console's code page (and leave it changed).
void Write(std::FILE* stream, std::string_view text);

#ifdef _WIN32
// `text`, UTF-8, as Windows' wide characters, and back.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);
#endif

}  // namespace utf8

#endif  // LISTCHECK_UTF8_SYSTEM_H_
