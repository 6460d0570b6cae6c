// A check that does not finish: the list type under test crashed (a fatal
// signal, an abort, an exception of the system), ended the process, or did
// not return within kCheckSeconds. The bench then writes one line after
// the verdicts it has, naming the check and why, and ends with
// kUnfinishedStatus; the terminal's modes are untouched until the key
// wait, so nothing else needs restoring.

#ifndef LISTCHECK_CHECKER_UNFINISHED_H_
#define LISTCHECK_CHECKER_UNFINISHED_H_

#include <cstdint>

namespace checker {

inline constexpr int kUnfinishedStatus = 3;
inline constexpr unsigned kCheckSeconds = 5;

// Watches the checks from now on.
void WatchChecks();

// Check `number` starts, or the one under way has finished.
void CheckStarts(std::int16_t number);
void CheckEnds();

}  // namespace checker

#endif  // LISTCHECK_CHECKER_UNFINISHED_H_
