// Shrinks a program that shows a fault to a small one that still shows the
// same fault: the same operation breaking the same rule, a crash by the
// same signal, a hang. It drops whole lists of a program of several, and
// runs of steps, halving their length down to single steps, and gives the
// inserted texts short names of their own
// ("a", "b", "c" in the order they are inserted) or halves them, keeping
// every element's text distinct from the others, so that the program
// still shows which element is where; an empty or a long text stays only
// where the fault needs it. It goes on until no smaller program fails so;
// a program no smaller one can stand for is kept as it is. A long program
// is only cut after its differing step.
//
// The runner is anything with `std::optional<Difference> Run(program)`:
// the isolated child of the deep check, or InProcess in the tests.

#ifndef LISTCHECK_DEEP_SHRINK_H_
#define LISTCHECK_DEEP_SHRINK_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The fault a shrinking keeps: how it first failed, and its key.
struct Target {
  Difference original;
  FaultKey key;
};

inline Target TargetOf(const model::Program& program,
                       const Difference& original) {
  return {original, KeyOf(program, original)};
}

// How `program` fails when it is one the rules decide and the
// implementation shows on it the fault of `target`; nothing otherwise.
template <typename Runner>
std::optional<Difference> FailsAlike(Runner& runner,
                                     const model::Program& program,
                                     const Target& target) {
  if (!model::IsJudged(program)) return std::nullopt;
  std::optional<Difference> failure = runner.Run(program);
  if (failure && (!SameKind(target.original, *failure) ||
                  KeyOf(program, *failure) != target.key)) {
    failure.reset();
  }
  return failure;
}

template <typename Runner>
bool StillFails(Runner& runner, const model::Program& program,
                const Target& target) {
  return FailsAlike(runner, program, target).has_value();
}

// A shrunk program, and how it failed the last time it ran.
struct Shrunk {
  model::Program program;
  Difference difference;
};

// Takes `candidate` when it shows the fault of `target`.
template <typename Runner>
bool TryCandidate(Runner& runner, Shrunk& shrunk,
                  const model::Program& candidate, const Target& target) {
  std::optional<Difference> failure = FailsAlike(runner, candidate, target);
  if (!failure) return false;
  shrunk.program = candidate;
  shrunk.difference = std::move(*failure);
  return true;
}

template <typename Runner>
bool DropSteps(Runner& runner, Shrunk& shrunk, const Target& target) {
  bool dropped = false;
  for (std::size_t run = shrunk.program.size() / 2; run >= 1; run /= 2) {
    for (std::size_t start = 0; start + run <= shrunk.program.size();) {
      model::Program shorter = shrunk.program;
      const auto from = shorter.begin() + static_cast<std::ptrdiff_t>(start);
      shorter.erase(from, from + static_cast<std::ptrdiff_t>(run));
      if (TryCandidate(runner, shrunk, shorter, target)) {
        dropped = true;
      } else {
        start += run;
      }
    }
  }
  return dropped;
}

// `program` with its lists named a, b, ... in the order they are first
// used.
inline model::Program InOrderOfUse(model::Program program) {
  std::array<std::uint8_t, model::kMostLists> names{};
  std::uint8_t used = 0;
  for (model::Step& step : program) {
    if (names[step.list] == 0) names[step.list] = ++used;
    step.list = static_cast<std::uint8_t>(names[step.list] - 1);
  }
  return program;
}

// Drops every step of one list, a list at a time, and names the lists
// left in the order they are first used: a list left alone is list a, and
// the program reads as one of one list.
template <typename Runner>
bool DropLists(Runner& runner, Shrunk& shrunk, const Target& target) {
  if (!model::UsesSeveralLists(shrunk.program)) return false;
  // Steps dropped one by one may have left list a with none.
  if (model::Program renamed = InOrderOfUse(shrunk.program);
      renamed != shrunk.program &&
      TryCandidate(runner, shrunk, renamed, target)) {
    return true;
  }
  for (std::size_t list = 0; list < model::kMostLists; ++list) {
    model::Program fewer;
    std::ranges::copy_if(
        shrunk.program, std::back_inserter(fewer),
        [list](const model::Step& step) { return step.list != list; });
    if (fewer.size() == shrunk.program.size() || fewer.empty()) continue;
    if (TryCandidate(runner, shrunk, InOrderOfUse(std::move(fewer)), target)) {
      return true;
    }
  }
  return false;
}

// The short text of the `n`th inserted element, from 0: "a" to "z", then
// "27", "28", ...
inline std::string Label(std::size_t n) {
  return n < 26 ? std::string(1, static_cast<char>('a' + n))
                : std::to_string(n + 1);
}

// True when no other insertion of `program` than step `at` inserts `text`.
inline bool Distinct(const model::Program& program, std::size_t at,
                     const std::string& text) {
  for (std::size_t i = 0; i < program.size(); ++i) {
    if (i != at && model::IsInsertion(program[i].operation) &&
        program[i].text == text) {
      return false;
    }
  }
  return true;
}

// `program` with each inserted text named by Label.
inline model::Program Labelled(model::Program program) {
  std::size_t insertion = 0;
  for (model::Step& step : program) {
    if (model::IsInsertion(step.operation)) step.text = Label(insertion++);
  }
  return program;
}

// All texts named at once; else each text shorter, or the same length and
// its label: each change but the first makes the texts shorter, and the
// first is taken once, so the shrinking ends.
template <typename Runner>
bool ShortenTexts(Runner& runner, Shrunk& shrunk, const Target& target) {
  if (const model::Program labelled = Labelled(shrunk.program);
      labelled != shrunk.program &&
      TryCandidate(runner, shrunk, labelled, target)) {
    return true;
  }
  bool shortened = false;
  std::size_t insertion = 0;
  for (std::size_t i = 0; i < shrunk.program.size(); ++i) {
    if (!model::IsInsertion(shrunk.program[i].operation)) continue;
    const std::string text = shrunk.program[i].text;
    const std::string label = Label(insertion++);
    std::vector<std::string> candidates;
    // What an element holds: a longer text only where its length matters.
    if (text.size() > model::kMaxTextLength) {
      candidates.push_back(text.substr(0, model::kMaxTextLength));
    }
    if (text.size() > label.size() ||
        (text.size() == label.size() && text != label)) {
      candidates.push_back(label);
    }
    if (text.size() / 2 > label.size()) {
      candidates.push_back(text.substr(0, text.size() / 2));
    }
    for (const std::string& candidate : candidates) {
      if (!Distinct(shrunk.program, i, candidate)) continue;
      model::Program shorter = shrunk.program;
      shorter[i].text = candidate;
      if (TryCandidate(runner, shrunk, shorter, target)) {
        shortened = true;
        break;
      }
    }
  }
  return shortened;
}

// Returns the smallest program reached from `program` that shows the fault
// `original` shows, with how it failed; `program` itself, with `original`,
// when no smaller one does.
template <typename Runner>
Shrunk Shrink(Runner& runner, model::Program program,
              const Difference& original) {
  const Target target = TargetOf(program, original);
  Shrunk shrunk{std::move(program), original};
  // What follows the failing step shows nothing more.
  model::Program cut = shrunk.program;
  cut.resize(original.step + 1);
  TryCandidate(runner, shrunk, cut, target);
  // A long program's fault needs its length: each try would cost the
  // whole list, and a shorter one shows nothing.
  if (model::IsLong(shrunk.program)) return shrunk;
  while (DropLists(runner, shrunk, target) ||
         DropSteps(runner, shrunk, target) ||
         ShortenTexts(runner, shrunk, target)) {
  }
  return shrunk;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_SHRINK_H_
