// A Windows command line made from UTF-8 words, quoted as the C runtime
// splits it again: for the fenced child and for the grading's commands.

#ifndef LISTCHECK_FENCE_COMMAND_LINE_H_
#define LISTCHECK_FENCE_COMMAND_LINE_H_

#include <string>

namespace fence {

// One argument of a command line: as it is where nothing in it needs
// quoting, else in double quotes with its quotes and backslashes escaped.
std::wstring QuotedArgument(const std::string& word);

}  // namespace fence

#endif  // LISTCHECK_FENCE_COMMAND_LINE_H_
