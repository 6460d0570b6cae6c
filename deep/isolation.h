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
#include <cstdio>
#include <cstdlib>
#include <exception>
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

// The child's side: runs requests until the parent closes the pipe.
template <typename Implementation>
[[noreturn]] void Serve(const Channel& channel) {
  if (!SendAll(channel, std::string_view(&kReady, 1))) std::_Exit(0);
  while (const std::optional<Request> request = ReceiveRequest(channel)) {
    // A batch replies once, with every program that did not agree and
    // kAgrees at the end; a stepwise program with kAgrees or its difference.
    std::string reply;
    for (std::size_t i = 0; i < request->programs.size(); ++i) {
      const model::Program& program = request->programs[i];
      std::size_t step = 0;
      std::optional<Difference> difference;
      try {
        if (request->kind == kRunBatch) {
          difference = RunProgram<Implementation>(program);
        } else {
          Comparison<Implementation> run;
          for (; step < program.size() && !difference; ++step) {
            SendAll(channel, std::string_view(&kStepStarts, 1));
            difference = CompareStep(run, program[step], step);
          }
        }
      } catch (const std::exception& thrown) {
        difference = Difference{step, "a lépés kivételt dobott", "",
                                std::string("std::exception: ") + thrown.what(),
                                Failure::kThrew};
      } catch (...) {
        difference = Difference{step, "a lépés kivételt dobott", "",
                                "egy nem std::exception típusú kivétel",
                                Failure::kThrew};
      }
      if (!difference) continue;
      // A batch does not know the step that threw: the parent asks again.
      reply +=
          request->kind == kRunBatch && difference->failure == Failure::kThrew
              ? kFailed + EncodeNumber(static_cast<std::uint32_t>(i))
              : EncodeDifference(i, *difference);
      if (request->kind != kRunBatch) break;
    }
    if (request->kind == kRunBatch || reply.empty()) reply += kAgrees;
    if (!SendAll(channel, reply)) break;
  }
  // Neither destructors nor a leak report: nodes are never freed by rule.
  std::_Exit(0);
}

// The runner of the deep check: programs in the child, which it starts on
// demand.
template <typename Implementation>
struct Isolated {
  Isolation isolation;

  void EnsureChild() {
    if (isolation.child.running) return;
    // A start that fails now and then (seen under Wine on a loaded machine)
    // is tried again before the run gives up.
    constexpr int kStartAttempts = 3;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
      Channel serving;
      switch (StartChild(isolation.child, serving)) {
        case Started::kChild:
          Serve<Implementation>(serving);
        case Started::kParent:
          if (AwaitReady(isolation)) return;
          break;
        case Started::kFailed:
          break;
      }
    }
    std::fputs("listcheck-deep: a gyermekfolyamat nem indult el\n", stderr);
    std::exit(2);
  }

  std::optional<Difference> Run(const model::Program& program) {
    EnsureChild();
    return RunStepwise(isolation, program);
  }

  void Stop() { StopChild(isolation); }

  // The same in a child that has run nothing before.
  std::optional<Difference> RunFresh(const model::Program& program) {
    StopChild(isolation);
    return Run(program);
  }

  void Send(std::span<const model::Program> programs) {
    EnsureChild();
    SendBatch(isolation, programs);  // a child that died says so on receiving
  }
  BatchOutcome Receive() { return ReceiveBatch(isolation); }

  ~Isolated() { StopChild(isolation); }
};

}  // namespace deep

#endif  // LISTCHECK_DEEP_ISOLATION_H_
