// The long programs: a list filled to the most elements it counts, then
// walked and asked, and emptied. Every run of the deep check ends with
// them, so that a count that stops early, a table of nodes that runs out
// or a function that recurses once an element (and so runs out of stack)
// shows, which no short or random program comes near.

#ifndef LISTCHECK_MODEL_LONG_PROGRAMS_H_
#define LISTCHECK_MODEL_LONG_PROGRAMS_H_

#include <vector>

#include "model/program.h"

namespace model {

// The long programs, each more than kLongProgramSteps steps, in the order
// they run.
std::vector<Program> LongPrograms();

}  // namespace model

#endif  // LISTCHECK_MODEL_LONG_PROGRAMS_H_
