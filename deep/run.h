// How a program of the deep check differs from the model, and the rule
// the difference shows broken: what the judge makes of what the server
// saw (compare.h), of a server that died or did not answer in time
// (isolation.h), and what the shrinker and the report work with.

#ifndef LISTCHECK_DEEP_RUN_H_
#define LISTCHECK_DEEP_RUN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/list_model.h"
#include "model/program.h"
#include "model/rules.h"
#include "model/sketch.h"
#include "wire/fields.h"

namespace deep {

// The default run: how many random programs, and the most steps of one.
inline constexpr std::uint64_t kDefaultPrograms = 20000;
inline constexpr std::size_t kMaxSteps = 60;
// Random programs on two or three lists, after those on one.
inline constexpr std::uint64_t kListsPrograms = 2000;
// Every program of up to this many steps runs before the random ones.
inline constexpr std::size_t kDefaultShortSteps = 4;
inline constexpr std::size_t kMostShortSteps = 6;

// How a program failed: an answer, the flag or the links differ from the
// model, or the step did not come back: the implementation threw, crashed,
// ended the process, did not return in time, or the sanitizers stopped it;
// or the server sent what the protocol does not allow, which is never
// believed.
enum class Failure : std::uint8_t {
  kDiffers,
  kThrew,
  kCrashed,
  kExited,
  kHung,
  kSanitizer,
  kBrokeProtocol,
};

// What differed, where the step came back.
enum class Aspect : std::uint8_t { kAnswer, kFlag, kLinks };

struct Difference {
  std::size_t step = 0;  // index into the program
  std::string what;      // what was compared: the answer, the flag, ...
  std::string expected;  // as the model has it; "" where `actual` says all
  std::string actual;    // as the implementation has it
  Failure failure = Failure::kDiffers;
  std::string output{};  // what the implementation wrote before it died
  Aspect aspect = Aspect::kAnswer;  // kDiffers: what differed
  model::LinkFault link_fault = model::LinkFault::kText;  // kLinks: how
  std::string picture{};   // kDiffers: the list after the step, drawn
  model::Sketch sketch{};  // and as the page draws it
};

// The model of the list that step `index` of `program` works on, after
// the first `steps` steps.
inline model::ModelList ModelAfter(const model::Program& program,
                                   std::size_t steps, std::size_t index) {
  return model::ListsAfter(program, steps)[program[index].list];
}

// The rule that `difference`, at its step of `program`, shows broken.
inline model::Rule RuleOf(const model::Program& program,
                          const Difference& difference) {
  switch (difference.failure) {
    case Failure::kDiffers:
      break;
    case Failure::kSanitizer:
      return model::Rule::kOwnMemory;
    default:
      return model::Rule::kReturns;
  }
  const model::ModelList before =
      ModelAfter(program, difference.step, difference.step);
  const model::Step& step = program[difference.step];
  switch (difference.aspect) {
    case Aspect::kAnswer:
      // A ReadCurrent that wrote past the text it was given.
      if (difference.actual.starts_with(wire::kWrotePastText)) {
        return model::Rule::kOwnMemory;
      }
      return model::RuleOfAnswer(before, step);
    case Aspect::kFlag:
      return model::RuleOfFlag(before, step);
    case Aspect::kLinks:
      return model::RuleOfLinks(before, step, difference.link_fault);
  }
  return model::Rule::kNone;
}

// Two differences are the same fault when the same operation breaks the
// same rule.
struct FaultKey {
  model::Operation operation = model::Operation::kReset;
  model::Rule rule = model::Rule::kNone;
  bool operator==(const FaultKey&) const = default;
};

inline FaultKey KeyOf(const model::Program& program,
                      const Difference& difference) {
  return {program[difference.step].operation, RuleOf(program, difference)};
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_RUN_H_
