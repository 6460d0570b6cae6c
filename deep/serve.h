// The child's side of the deep check (isolation.h): runs the programs that
// the parent sends on the implementation and replies how they came out.
// The one part of the deep check that is compiled for each list type, in
// the program's entry file, which defines ServeUnderTest with it.

#ifndef LISTCHECK_DEEP_SERVE_H_
#define LISTCHECK_DEEP_SERVE_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "deep/process.h"
#include "deep/protocol.h"
#include "deep/run.h"
#include "model/program.h"

namespace deep {

// The child's side: runs requests on `Implementation` until the parent
// closes the pipe.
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

}  // namespace deep

#endif  // LISTCHECK_DEEP_SERVE_H_
