// Shrinks a program that shows a difference to a small one that still
// shows one of the same kind: drops runs of steps, halving their length
// down to single steps, and shortens the inserted texts, until no smaller
// program fails so. A crash stays a crash by the same signal, a hang a
// hang; a program no smaller one can stand for is kept as it is.
//
// The runner is anything with `std::optional<Difference> Run(program)`:
// the isolated child of the deep check, or InProcess in the tests.

#ifndef LISTCHECK_DEEP_SHRINK_H_
#define LISTCHECK_DEEP_SHRINK_H_

#include <cstddef>
#include <iterator>
#include <string>

#include "deep/run.h"
#include "model/program.h"

namespace deep {

// True when `failure` is the same kind of failure as `original`.
inline bool SameKind(const Difference& original, const Difference& failure) {
  if (original.failure != failure.failure) return false;
  // Which signal, which exit status: another crash is another fault.
  return original.failure == Failure::kDiffers ||
         original.failure == Failure::kHung ||
         original.actual == failure.actual;
}

// True when two runs of one program came out alike; what the child wrote
// may differ (addresses, process numbers).
inline bool SameOutcome(const Difference& a, const Difference& b) {
  return a.failure == b.failure && a.step == b.step && a.what == b.what &&
         a.expected == b.expected && a.actual == b.actual;
}

// True when `program` is one the rules decide and the implementation
// fails on it as it did in `original`.
template <typename Runner>
bool StillFails(Runner& runner, const model::Program& program,
                const Difference& original) {
  if (!model::IsJudged(program)) return false;
  const std::optional<Difference> failure = runner.Run(program);
  return failure && SameKind(original, *failure);
}

template <typename Runner>
bool DropSteps(Runner& runner, model::Program& program,
               const Difference& original) {
  bool dropped = false;
  for (std::size_t run = program.size() / 2; run >= 1; run /= 2) {
    for (std::size_t start = 0; start + run <= program.size();) {
      model::Program shorter = program;
      const auto from = shorter.begin() + static_cast<std::ptrdiff_t>(start);
      shorter.erase(from, from + static_cast<std::ptrdiff_t>(run));
      if (StillFails(runner, shorter, original)) {
        program = std::move(shorter);
        dropped = true;
      } else {
        start += run;
      }
    }
  }
  return dropped;
}

template <typename Runner>
bool ShortenTexts(Runner& runner, model::Program& program,
                  const Difference& original) {
  bool shortened = false;
  for (model::Step& step : program) {
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, step.text.size() / 2}) {
      if (length >= step.text.size()) continue;
      const std::string before = step.text;
      step.text = std::string(before, 0, length);
      if (StillFails(runner, program, original)) {
        shortened = true;
        break;
      }
      step.text = before;
    }
  }
  return shortened;
}

// Returns the smallest program reached from `program` that fails as
// `original`, its failure, says.
template <typename Runner>
model::Program Shrink(Runner& runner, model::Program program,
                      const Difference& original) {
  // What follows the failing step shows nothing more.
  model::Program cut = program;
  cut.resize(original.step + 1);
  if (StillFails(runner, cut, original)) program = std::move(cut);
  while (DropSteps(runner, program, original) ||
         ShortenTexts(runner, program, original)) {
  }
  return program;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_SHRINK_H_
