// The bench's four checks, decided by the judge: the same sequences of
// operations that the bench runs (checker/checks.h, the one definition of
// both), each operation a step that the server runs on the list type, each
// verdict made here from the answers. A check that crashes, throws, ends
// the server or does not finish within the bench's 5 seconds is
// unfinished, with the bench's words, and the checks after it do not run.

#ifndef LISTCHECK_DEEP_AXIOMS_H_
#define LISTCHECK_DEEP_AXIOMS_H_

#include <array>
#include <string>

#include "deep/isolation.h"

namespace deep {

enum class AxiomOutcome { kNotRun, kHolds, kFails, kUnfinished };

struct AxiomResult {
  int number = 0;  // 1, 2, 3 or 5
  AxiomOutcome outcome = AxiomOutcome::kNotRun;
  std::string line;  // the bench's line for the outcome, in UTF-8
};

// Runs the four checks in the bench's order through the server.
std::array<AxiomResult, 4> CheckAxioms(Isolation& isolation);

}  // namespace deep

#endif  // LISTCHECK_DEEP_AXIOMS_H_
