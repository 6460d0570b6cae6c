// Runs programs on the implementation in a child process (process.h), so
// that a crash, an exit or a step that never returns ends only the child
// and becomes a Difference like any other. Many programs run in one child;
// a new one starts only after one has died or was stopped.
//
// The random programs go in batches, which cost one reply each, the next
// batch made and sent while the child runs the one before. A batch
// whose child dies, stops answering or meets an exception is run again one
// program at a time, step by step, which tells at which step of which
// program it happened.

#ifndef LISTCHECK_DEEP_ISOLATION_H_
#define LISTCHECK_DEEP_ISOLATION_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deep/process.h"
#include "deep/protocol.h"
#include "deep/run.h"
#include "model/program.h"

namespace deep {

struct Isolation {
  ChildProcess child;
  int timeout_ms = 1000;     // the longest a step may take
  std::string_view sources;  // the implementation's folder, for its lines
};

// A program of a batch that did not agree: how it differed, or nothing
// when it threw, to be run again step by step for the step.
struct Finding {
  std::size_t index = 0;
  std::optional<Difference> difference;
};

struct BatchOutcome {
  std::vector<Finding> findings;  // in the order of the batch
  bool run_again = false;         // the child ended or stopped answering
  bool died = false;              // run_again: it ended, was not too slow
  std::string ending;             // run_again: how it ended
};

// Runs `program` step by step in the running child.
std::optional<Difference> RunStepwise(Isolation& isolation,
                                      const model::Program& program);

// Sends `programs` to the running child, to be run one after the other;
// false when it is gone. ReceiveBatch then gives how the oldest batch sent
// and not yet received came out, so that the next batch can be on its way
// while the child runs one.
bool SendBatch(const Isolation& isolation,
               std::span<const model::Program> programs);
BatchOutcome ReceiveBatch(Isolation& isolation);

// Waits for a child just started to say it is ready; false when it ended
// or said nothing within a long limit.
bool AwaitReady(Isolation& isolation);

// Ends the running child, if there is one.
void StopChild(Isolation& isolation);

// What a sanitizer's report says, in Hungarian words, with the first line
// of the implementation's sources it names; "" when `output` holds none.
std::string SanitizerFinding(std::string_view output, std::string_view sources);

// The child's side for the list type under test (serve.cc): runs the
// programs the parent sends until it closes the pipe.
[[noreturn]] void ServeUnderTest(const Channel& channel);

// The runner of the deep check: programs in the child, which it starts on
// demand.
struct Isolated {
  Isolation isolation;

  Isolated() = default;
  Isolated(const Isolated&) = delete;
  Isolated& operator=(const Isolated&) = delete;
  ~Isolated() { StopChild(isolation); }

  std::optional<Difference> Run(const model::Program& program);
  // The same in a child that has run nothing before.
  std::optional<Difference> RunFresh(const model::Program& program);
  void Stop() { StopChild(isolation); }

  void Send(std::span<const model::Program> programs);
  BatchOutcome Receive() { return ReceiveBatch(isolation); }
};

}  // namespace deep

#endif  // LISTCHECK_DEEP_ISOLATION_H_
