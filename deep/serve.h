// The child's side of the deep check (isolation.h): runs the programs that
// the parent sends on the list type under test and replies how they came
// out. Compiled once (serve.cc); what runs a program's steps on the list
// type is the program's entry file, the one file built for each list type.

#ifndef LISTCHECK_DEEP_SERVE_H_
#define LISTCHECK_DEEP_SERVE_H_

#include <cstddef>
#include <optional>

#include "deep/run.h"
#include "model/program.h"

namespace deep {

// Defined by the program's entry file for the list type under test: begins
// a program (an empty list and the model), runs its step `index` on both
// (CompareStep), and ends it, which hands the list to its destructor.
void BeginUnderTest();
std::optional<Difference> StepUnderTest(const model::Step& step,
                                        std::size_t index);
void EndUnderTest();

}  // namespace deep

#endif  // LISTCHECK_DEEP_SERVE_H_
