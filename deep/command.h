// The deep check's command, compiled once for every list type: parses the
// options, runs the search (search.h) in the child that ServeUnderTest
// serves, and prints the report. The program's entry file, built for each
// list type, says what the command needs to know of it.

#ifndef LISTCHECK_DEEP_COMMAND_H_
#define LISTCHECK_DEEP_COMMAND_H_

#include <string_view>

#include "deep/names.h"

namespace deep {

// The list type under test, as far as the parent sees it.
struct Subject {
  Names names;                  // how the report's code names its things
  bool has_empty_list = true;   // false: List{} stands in for EmptyList
  std::string_view source_dir;  // its folder, for a sanitizer's lines
};

// Runs listcheck-deep with `argv` on `subject`; gives the exit status.
int RunCommand(int argc, char** argv, const Subject& subject);

}  // namespace deep

#endif  // LISTCHECK_DEEP_COMMAND_H_
