// The bench's command line, which it ignores but for one case.

#ifndef LISTCHECK_CHECKER_ARGUMENTS_H_
#define LISTCHECK_CHECKER_ARGUMENTS_H_

namespace checker {

// Returns true when an argument names a folder that exists: the verdicts of
// the list type built in would then read as that folder's. Every other
// argument is ignored.
bool NamesAFolder(int argc, char** argv);

}  // namespace checker

#endif  // LISTCHECK_CHECKER_ARGUMENTS_H_
