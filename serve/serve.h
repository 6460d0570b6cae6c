// listcheck-serve: the server of the deep check, the one program built for
// each list type. The judge (listcheck-deep) starts it with the two pipes
// on its command line; it says which list type it holds (wire::Subject),
// then runs the steps the judge sends on that list type and replies what
// it saw (protocol.h), until the judge closes the pipe. It never compares
// anything with the model and never writes a report: what it says is only
// ever an observation, which the judge checks.
//
// All but the entry file is the same for every list type; the entry file
// defines the functions below for the list type under test.

#ifndef LISTCHECK_SERVE_SERVE_H_
#define LISTCHECK_SERVE_SERVE_H_

#include <cstdint>

#include "model/program.h"
#include "wire/fields.h"
#include "wire/names.h"

namespace serve {

// The argument before the two pipes: `--serve READ WRITE`, the descriptors
// (POSIX) or the inherited handles (Windows) as decimal numbers.
inline constexpr char kServeArgument[] = "--serve";

// Defined by the entry file for the list type under test. A program begins
// on the empty list, runs its steps, each on its list (Observe: the
// answer, and when `observe`, the flag and at most `bound` nodes of the
// fields), is described for a picture, and ends, which hands its lists to
// their destructors.
wire::Subject SubjectUnderTest();
void BeginUnderTest();
void StepUnderTest(const model::Step& step, bool observe, std::uint32_t bound,
                   wire::Observation& seen);
wire::Description DescribeUnderTest(std::uint8_t list, std::uint32_t bound);
void EndUnderTest();

// The whole program: serves the judge that started it, or says that it is
// started only by the judge and gives 2.
int Main(int argc, char** argv);

}  // namespace serve

#endif  // LISTCHECK_SERVE_SERVE_H_
