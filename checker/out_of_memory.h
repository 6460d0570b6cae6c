// Running out of memory for a list node is the one failure that ends the
// program: one line on standard error and exit status 1.

#ifndef LISTCHECK_CHECKER_OUT_OF_MEMORY_H_
#define LISTCHECK_CHECKER_OUT_OF_MEMORY_H_

#include <cstdlib>
#include <new>

#include "checker/texts.h"
#include "console/console.h"

namespace checker {

// The new-handler: says so on standard error, puts the console's modes back
// (the Windows console's output mode is set from the first line on) and
// ends with status 1. Nothing is unwound.
[[noreturn]] inline void StopOnOutOfMemory() {
  console::WriteErrorLine(kOutOfMemory);
  console::Restore();
  std::_Exit(1);
}

// Makes StopOnOutOfMemory the new-handler, which the list's node store calls
// when a node cannot be had.
inline void InstallOutOfMemoryHandler() {
  std::set_new_handler(&StopOnOutOfMemory);
}

}  // namespace checker

#endif  // LISTCHECK_CHECKER_OUT_OF_MEMORY_H_
