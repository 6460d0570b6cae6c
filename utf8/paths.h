// Paths made from UTF-8 and read back as UTF-8. A std::string turned into
// a path (and back) takes the system's narrow encoding instead, which on
// Windows is not UTF-8.

#ifndef LISTCHECK_UTF8_PATHS_H_
#define LISTCHECK_UTF8_PATHS_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace utf8 {

// The path that `text`, UTF-8, names.
std::filesystem::path Path(std::string_view text);

// `path` as UTF-8.
std::string Text(const std::filesystem::path& path);

}  // namespace utf8

#endif  // LISTCHECK_UTF8_PATHS_H_
