// Shrinks a program that shows a difference to a small one that still
// shows one: drops runs of steps, halving their length down to single
// steps, and shortens the inserted texts, until no smaller program fails.

#ifndef LISTCHECK_DEEP_SHRINK_H_
#define LISTCHECK_DEEP_SHRINK_H_

#include <cstddef>
#include <iterator>
#include <string>

#include "deep/run.h"
#include "model/program.h"

namespace deep {

// True when `program` is one the rules decide and the implementation
// differs from the model on it.
template <typename Implementation>
bool StillFails(const model::Program& program) {
  return model::IsJudged(program) &&
         RunProgram<Implementation>(program).has_value();
}

template <typename Implementation>
bool DropSteps(model::Program& program) {
  bool dropped = false;
  for (std::size_t run = program.size() / 2; run >= 1; run /= 2) {
    for (std::size_t start = 0; start + run <= program.size();) {
      model::Program shorter = program;
      const auto from = shorter.begin() + static_cast<std::ptrdiff_t>(start);
      shorter.erase(from, from + static_cast<std::ptrdiff_t>(run));
      if (StillFails<Implementation>(shorter)) {
        program = std::move(shorter);
        dropped = true;
      } else {
        start += run;
      }
    }
  }
  return dropped;
}

template <typename Implementation>
bool ShortenTexts(model::Program& program) {
  bool shortened = false;
  for (model::Step& step : program) {
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1}, step.text.size() / 2}) {
      if (length >= step.text.size()) continue;
      const std::string before = step.text;
      step.text = std::string(before, 0, length);
      if (StillFails<Implementation>(program)) {
        shortened = true;
        break;
      }
      step.text = before;
    }
  }
  return shortened;
}

// Returns the smallest failing program reached from `program`, which fails.
template <typename Implementation>
model::Program Shrink(model::Program program) {
  if (auto difference = RunProgram<Implementation>(program)) {
    program.resize(difference->step + 1);  // what follows shows nothing more
  }
  while (DropSteps<Implementation>(program) ||
         ShortenTexts<Implementation>(program)) {
  }
  return program;
}

}  // namespace deep

#endif  // LISTCHECK_DEEP_SHRINK_H_
