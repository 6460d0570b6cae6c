// The program's own sentences in lines that fit an 80-column terminal.

#ifndef LISTCHECK_DEEP_WRAPPED_H_
#define LISTCHECK_DEEP_WRAPPED_H_

#include <string>
#include <string_view>

namespace deep {

// `text` in lines of at most 79 columns, broken at spaces, each ended by a
// line end: the first begins with `lead`, the others with `indent`. A word
// longer than a line (a path, a quoted text) stands on a line of its own.
std::string Wrapped(std::string_view text, std::string_view lead = "",
                    std::string_view indent = "  ");

}  // namespace deep

#endif  // LISTCHECK_DEEP_WRAPPED_H_
