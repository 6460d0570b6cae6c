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
#include <optional>
#include <string>
#include <utility>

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

// How `program` fails when it is one the rules decide and the
// implementation fails on it as it did in `original`; nothing otherwise.
template <typename Runner>
std::optional<Difference> FailsAlike(Runner& runner,
                                     const model::Program& program,
                                     const Difference& original) {
  if (!model::IsJudged(program)) return std::nullopt;
  std::optional<Difference> failure = runner.Run(program);
  if (failure && !SameKind(original, *failure)) failure.reset();
  return failure;
}

template <typename Runner>
bool StillFails(Runner& runner, const model::Program& program,
                const Difference& original) {
  return FailsAlike(runner, program, original).has_value();
}

// A shrunk program, and how it failed the last time it ran.
struct Shrunk {
  model::Program program;
  Difference difference;
};

// Takes `candidate` when it fails as `original` did.
template <typename Runner>
bool TryCandidate(Runner& runner, Shrunk& shrunk,
                  const model::Program& candidate, const Difference& original) {
  std::optional<Difference> failure = FailsAlike(runner, candidate, original);
  if (!failure) return false;
  shrunk.program = candidate;
  shrunk.difference = std::move(*failure);
  return true;
}

template <typename Runner>
bool DropSteps(Runner& runner, Shrunk& shrunk, const Difference& original) {
  bool dropped = false;
  for (std::size_t run = shrunk.program.size() / 2; run >= 1; run /= 2) {
    for (std::size_t start = 0; start + run <= shrunk.program.size();) {
      model::Program shorter = shrunk.program;
      const auto from = shorter.begin() + static_cast<std::ptrdiff_t>(start);
      shorter.erase(from, from + static_cast<std::ptrdiff_t>(run));
      if (TryCandidate(runner, shrunk, shorter, original)) {
        dropped = true;
      } else {
        start += run;
      }
    }
  }
  return dropped;
}

template <typename Runner>
bool ShortenTexts(Runner& runner, Shrunk& shrunk, const Difference& original) {
  bool shortened = false;
  for (std::size_t i = 0; i < shrunk.program.size(); ++i) {
    const std::size_t size = shrunk.program[i].text.size();
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, size / 2}) {
      if (length >= size) continue;
      model::Program shorter = shrunk.program;
      shorter[i].text.resize(length);
      if (TryCandidate(runner, shrunk, shorter, original)) {
        shortened = true;
        break;
      }
    }
  }
  return shortened;
}

// Returns the smallest program reached from `program` that fails as
// `original`, its failure, says, with how it failed; `program` itself, with
// `original`, when no smaller one does.
template <typename Runner>
Shrunk Shrink(Runner& runner, model::Program program,
              const Difference& original) {
  Shrunk shrunk{std::move(program), original};
  // What follows the failing step shows nothing more.
  model::Program cut = shrunk.program;
  cut.resize(original.step + 1);
  TryCandidate(runner, shrunk, cut, original);
  while (DropSteps(runner, shrunk, original) ||
         ShortenTexts(runner, shrunk, original)) {
  }
  return shrunk;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_SHRINK_H_
