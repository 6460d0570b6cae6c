#include "model/long_programs.h"

#include <cstddef>
#include <string>
#include <utility>

#include "model/list_model.h"

namespace model {
namespace {

void Add(Program& program, Operation operation, std::size_t times = 1,
         const std::string& text = "") {
  program.insert(program.end(), times, Step{operation, text});
}

// Asked of a full list, and again after it is emptied.
void AskAndEmpty(Program& program) {
  Add(program, Operation::kTakeError);
  Add(program, Operation::kIsEmpty);
  Add(program, Operation::kLength);
  Add(program, Operation::kReset);
  Add(program, Operation::kIsEmpty);
  Add(program, Operation::kLength);
}

}  // namespace

std::vector<Program> LongPrograms() {
  constexpr auto kFull = static_cast<std::size_t>(kMaxCount);
  using enum Operation;
  // Filled from the front by InsertAfter, then walked to past its end.
  Program forward = {Step{kReset, ""}};
  Add(forward, kInsertAfter, kFull, "a");
  Add(forward, kLength);
  Add(forward, kIsLast);
  Add(forward, kReadCurrent);
  Add(forward, kToFirst);
  Add(forward, kIsFirst);
  Add(forward, kNext, kFull - 1);
  Add(forward, kIsLast);
  Add(forward, kReadCurrent);
  Add(forward, kNext);
  AskAndEmpty(forward);
  // Filled to one short, the last one put in by InsertBefore: its ends
  // asked, not walked again.
  Program backward = {Step{kReset, ""}};
  Add(backward, kInsertAfter, kFull - 1, "b");
  Add(backward, kInsertBefore, 1, "c");
  Add(backward, kLength);
  Add(backward, kReadCurrent);
  Add(backward, kToLast);
  Add(backward, kIsLast);
  Add(backward, kReadCurrent);
  Add(backward, kToFirst);
  Add(backward, kIsFirst);
  Add(backward, kReadCurrent);
  AskAndEmpty(backward);
  std::vector<Program> programs;
  programs.push_back(std::move(forward));
  programs.push_back(std::move(backward));
  return programs;
}

}  // namespace model
