// The child's side: runs requests on the list type under test until the
// parent closes the pipe.

#include "deep/serve.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "deep/isolation.h"
#include "deep/process.h"
#include "deep/protocol.h"

namespace deep {
namespace {

// Ends the program when its steps are done, or when one of them throws,
// as a list held in a local variable would end.
struct ProgramUnderWay {
  ProgramUnderWay() { BeginUnderTest(); }
  ProgramUnderWay(const ProgramUnderWay&) = delete;
  ProgramUnderWay& operator=(const ProgramUnderWay&) = delete;
  ~ProgramUnderWay() { EndUnderTest(); }
};

}  // namespace

void ServeUnderTest(const Channel& channel) {
  if (!SendAll(channel, std::string_view(&kReady, 1))) std::_Exit(0);
  while (const std::optional<Request> request = ReceiveRequest(channel)) {
    // A batch replies once, with every program that did not agree and
    // kAgrees at the end; a stepwise program with kAgrees or its difference.
    const bool batch = request->kind == kRunBatch;
    std::string reply;
    for (std::size_t i = 0; i < request->programs.size(); ++i) {
      const model::Program& program = request->programs[i];
      std::size_t step = 0;
      std::optional<Difference> difference;
      try {
        const ProgramUnderWay under_way;
        for (; step < program.size() && !difference; ++step) {
          if (!batch) SendAll(channel, std::string_view(&kStepStarts, 1));
          difference = StepUnderTest(program[step], step);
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
      reply += batch && difference->failure == Failure::kThrew
                   ? kFailed + EncodeNumber(static_cast<std::uint32_t>(i))
                   : EncodeDifference(i, *difference);
      if (!batch) break;
    }
    if (batch || reply.empty()) reply += kAgrees;
    if (!SendAll(channel, reply)) break;
  }
  // Neither destructors nor a leak report: nodes are never freed by rule.
  std::_Exit(0);
}

}  // namespace deep
