#include "model/short_programs.h"

#include <string>

#include "model/list_model.h"

namespace model {
namespace {

constexpr std::size_t kOperations = kOperationNames.size();

// The odometer's next setting that changes step `at` or one before it;
// false after the last.
bool Advance(std::vector<std::size_t>& operations, std::size_t at) {
  for (std::size_t i = at + 1; i < operations.size(); ++i) operations[i] = 0;
  for (std::size_t i = at + 1; i-- > 0;) {
    if (++operations[i] < kOperations) return true;
    operations[i] = 0;
  }
  return false;
}

}  // namespace

bool NextShortProgram(ShortPrograms& programs, Program& program) {
  if (programs.steps == 0) return false;
  for (;;) {
    if (!programs.started) {
      programs.operations.assign(programs.steps, 0);
      programs.started = true;
    } else if (!Advance(programs.operations, programs.undecided)) {
      return false;
    }
    program.assign(1, Step{Operation::kReset, ""});
    ModelList list;
    char text = 'a';
    programs.undecided = programs.steps - 1;
    bool decided = true;
    for (std::size_t i = 0; i < programs.steps && decided; ++i) {
      Step step{static_cast<Operation>(programs.operations[i]), ""};
      if (IsInsertion(step.operation)) step.text = std::string(1, text);
      Follow(step, programs.followed);
      decided = IsJudged(list, step);
      if (!decided) {
        programs.undecided = i;
        break;
      }
      if (IsInsertion(step.operation)) ++text;
      static_cast<void>(ModelAnswer(list, step));
      program.push_back(std::move(step));
    }
    if (decided) {
      ++programs.made;
      return true;
    }
  }
}

}  // namespace model
