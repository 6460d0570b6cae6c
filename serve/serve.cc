#include "serve/serve.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fence/child.h"
#include "serve/observe.h"
#include "serve/platform.h"
#include "utf8/system.h"
#include "wire/channel.h"
#include "wire/protocol.h"

namespace serve {
namespace {

std::optional<std::intptr_t> ParseHandle(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::intptr_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A program of the judge's under way: begun once, ended once.
struct UnderWay {
  bool running = false;

  void Begin() {
    End();
    BeginUnderTest();
    running = true;
  }
  void End() {
    if (running) EndUnderTest();
    running = false;
  }
};

std::string ThrownWords() {
  try {
    throw;
  } catch (const std::exception& thrown) {
    return std::string("std::exception: ") + thrown.what();
  } catch (...) {
    return "egy nem std::exception típusú kivétel";
  }
}

// Runs `program` from the empty list, every step observed as a batch
// observes it (model::ReadingOf), up to and with step `last`: the running
// digest after each step into `digests` where that is given, and what the last
// step run saw in `seen`. What it threw, if it threw; a program that throws
// ends there, as a list held in a local variable would.
std::optional<std::string> RunProgram(UnderWay& under_way,
                                      const model::Program& program,
                                      std::size_t last,
                                      std::vector<std::uint64_t>* digests,
                                      wire::Observation& seen) {
  try {
    under_way.Begin();
    wire::BatchBounds bounds;
    wire::Digest digest;
    for (std::size_t i = 0; i < program.size() && i <= last; ++i) {
      const std::uint32_t bound = bounds.After(program[i]);
      // The step asked for is read whole, whatever its program reads.
      const model::Reading reading =
          i == last ? model::Reading::kWhole : model::ReadingOf(program, i);
      const wire::Asked asked = wire::AskedFor(reading, bound);
      StepUnderTest(program[i], asked.observe, asked.bound, seen);
      if (digests == nullptr) continue;
      wire::AddStep(digest, seen.answer, seen.flag);
      if (seen.fields) wire::AddFields(digest, *seen.fields);
      digests->push_back(digest.value);
    }
    under_way.End();
    return std::nullopt;
  } catch (...) {
    under_way.End();
    return ThrownWords();
  }
}

// A batch: each program's running digests, and what it threw.
std::vector<wire::BatchEntry> RunBatch(
    UnderWay& under_way, std::span<const model::Program> programs) {
  std::vector<wire::BatchEntry> entries(programs.size());
  wire::Observation seen;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    entries[i].digests.reserve(programs[i].size());
    entries[i].thrown = RunProgram(under_way, programs[i], programs[i].size(),
                                   &entries[i].digests, seen);
  }
  return entries;
}

// Each program run again up to its step of `at`, and what that step saw.
std::vector<wire::ObservedAt> ObserveAt(
    UnderWay& under_way, std::span<const model::Program> programs,
    std::span<const std::uint32_t> at) {
  std::vector<wire::ObservedAt> observed(programs.size());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    wire::Observation seen;
    observed[i].thrown =
        RunProgram(under_way, programs[i], at[i], nullptr, seen);
    if (!observed[i].thrown) observed[i].seen = std::move(seen);
  }
  return observed;
}

[[noreturn]] void Serve(const wire::Channel& channel,
                        const wire::Subject& subject) {
  if (!wire::SendAll(channel, wire::EncodeReady(subject))) std::_Exit(0);
  UnderWay under_way;
  wire::Observation seen;
  while (const std::optional<wire::Request> request =
             wire::ReceiveRequest(channel)) {
    std::string reply;
    switch (request->kind) {
      case wire::kRunBatch:
        reply = wire::EncodeDigests(RunBatch(under_way, request->programs));
        break;
      case wire::kObserveAt:
        reply = wire::EncodeObservedAt(
            ObserveAt(under_way, request->programs, request->at));
        break;
      case wire::kBegin:
        under_way.Begin();
        break;
      case wire::kStep:
        try {
          if (!under_way.running) under_way.Begin();
          StepUnderTest(request->step, request->observe, request->bound, seen);
          reply = wire::EncodeObserved(seen);
        } catch (...) {
          under_way.End();
          reply = wire::EncodeThrew(ThrownWords());
        }
        break;
      case wire::kDescribe:
        if (!under_way.running) under_way.Begin();
        reply = wire::EncodeDescribed(
            DescribeUnderTest(request->step.list, request->bound));
        break;
      case wire::kEnd:
        under_way.End();
        break;
      case wire::kReadTexts:
        undertest::char_array_shape = request->shape;
        break;
      default:
        break;
    }
    if (!reply.empty() && !wire::SendAll(channel, reply)) break;
  }
  // Neither destructors nor a leak report: nodes are never freed by rule.
  std::_Exit(0);
}

}  // namespace

int Main(int argc, char** argv) {
  std::optional<std::intptr_t> read;
  std::optional<std::intptr_t> write;
  if (argc == 4 && std::string_view(argv[1]) == kServeArgument) {
    read = ParseHandle(argv[2]);
    write = ParseHandle(argv[3]);
  }
  if (!read || !write) {
    utf8::Write(stderr,
                "listcheck-serve: ezt a programot a listcheck-deep indítja, a "
                "lista-típus\nellenőrzéséhez: listcheck-deep --server "
                "PROGRAM\n");
    return 2;
  }
  PrepareServing();
  // Memory that runs out is the fence's limit, not the list type's
  // exception: the judge words this status so, at the step it ends.
  std::set_new_handler([] { std::_Exit(fence::kOutOfMemoryStatus); });
  Serve(wire::Channel{*read, *write}, SubjectUnderTest());
}

}  // namespace serve
