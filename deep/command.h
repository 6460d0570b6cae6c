// listcheck-deep, the judge of the deep check, the same for every list
// type: parses the options, starts the server built for the list type
// (serve/), runs the search (search.h) through it, and prints the report.
// It never includes the list type: everything it knows of it, the server
// said and the judge checked.

#ifndef LISTCHECK_DEEP_COMMAND_H_
#define LISTCHECK_DEEP_COMMAND_H_

namespace deep {

// Runs listcheck-deep with `argv`; gives the exit status.
int RunCommand(int argc, char** argv);

}  // namespace deep

#endif  // LISTCHECK_DEEP_COMMAND_H_
