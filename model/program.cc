/*
 * Runs operation steps on the model, judges whether the rules decide them, and makes random
 * programs. Judging depends on the state a step meets, so IsJudged comes before ModelAnswer, which
 * then moves the model on for the next step. Replays start from fresh lists and follow the program
 * in order. An insertion's followed place must be set by Follow before both, as it decides what
 * state the insertion leaves.
 */
#include "model/program.h"

#include <algorithm>
#include <string>

#include "model/random_program.h"

namespace model {
namespace {

bool HasElementsButNoCurrent(const ModelList& list) {
  // An empty list is left out: the cursor questions are decided there.
  return !list.texts.empty() && !list.cursor;
}

std::string RandomText(std::mt19937_64& random) {
  static constexpr std::string_view kCharacters =
      "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<int> kind(0, 19);
  std::size_t length = 1;
  // Of 20 equal chances, one gives an empty text, two give 2 to 8 characters, one a long text, and
  // the other 16 a single character.
  switch (kind(random)) {
    case 0:
      length = 0;
      break;
    case 1:
    case 2:
      length = std::uniform_int_distribution<std::size_t>(2, 8)(random);
      break;
    case 3:  // the 255 characters an element holds, or more, which it cuts
      length = std::uniform_int_distribution<std::size_t>(
          kMaxTextLength - 10, kMaxTextLength + 45)(random);
      // Lengths drawn below the limit are raised to it, so the exact limit comes up often: 11 of
      // the 56 lengths drawn, against one for each longer length.
      if (length < kMaxTextLength) length = kMaxTextLength;
      break;
    default:
      break;
  }
  std::uniform_int_distribution<std::size_t> character(0,
                                                       kCharacters.size() - 1);
  std::string text(length, ' ');
  std::ranges::generate(text, [&] { return kCharacters[character(random)]; });
  return text;
}

// Each entry is equally likely, so repeats are weights: six insertions and five moves in 20
// against one reset.
Operation RandomOperation(std::mt19937_64& random) {
  // Insertions and moves more often than resets, so that lists grow.
  static constexpr std::array<Operation, 20> kWeighted = {
      Operation::kReset,        Operation::kIsEmpty,
      Operation::kLength,       Operation::kReadCurrent,
      Operation::kIsFirst,      Operation::kIsLast,
      Operation::kTakeError,    Operation::kTakeError,
      Operation::kToFirst,      Operation::kToLast,
      Operation::kNext,         Operation::kNext,
      Operation::kNext,         Operation::kInsertAfter,
      Operation::kInsertAfter,  Operation::kInsertAfter,
      Operation::kInsertBefore, Operation::kInsertBefore,
      Operation::kInsertBefore, Operation::kIsLast};
  return kWeighted[std::uniform_int_distribution<std::size_t>(
      0, kWeighted.size() - 1)(random)];
}

}  // namespace

std::string TruthWord(bool value) { return value ? "igaz" : "hamis"; }

std::string ModelAnswer(ModelList& list, const Step& step) {
  switch (step.operation) {
    case Operation::kReset:
      Reset(list);
      return "";
    case Operation::kIsEmpty:
      return TruthWord(IsEmpty(list));
    case Operation::kLength:
      return std::to_string(Length(list));
    case Operation::kReadCurrent: {
      const auto text = ReadCurrent(list);
      // An absent text gives kUnchanged without quotes, so an element holding those same words
      // still reads differently.
      return text ? Quoted(*text) : std::string(kUnchanged);
    }
    case Operation::kIsFirst:
      return TruthWord(IsFirst(list));
    case Operation::kIsLast:
      return TruthWord(IsLast(list));
    case Operation::kTakeError:
      return TruthWord(TakeError(list));
    case Operation::kToFirst:
      ToFirst(list);
      return "";
    case Operation::kToLast:
      ToLast(list);
      return "";
    case Operation::kNext:
      Next(list);
      return "";
    case Operation::kInsertAfter:
      InsertAfter(list, step.text, step.place);
      return "";
    case Operation::kInsertBefore:
      InsertBefore(list, step.text, step.place);
      return "";
  }
  // Every enumerator has returned above; with no default, a compiler can warn when a new one lacks
  // its case.
  return "";
}

bool IsJudged(const ModelList& list, const Step& step) {
  // While the place is open, only answers that are the same wherever the element went are decided;
  // moves and further insertions wait for a reset.
  if (list.open_place) {
    switch (step.operation) {
      case Operation::kReset:
      case Operation::kIsEmpty:
      case Operation::kLength:
      case Operation::kReadCurrent:
      case Operation::kTakeError:
        return true;
      default:
        return false;
    }
  }
  switch (step.operation) {
    case Operation::kIsFirst:
    case Operation::kIsLast:
      return !HasElementsButNoCurrent(list);
    case Operation::kInsertAfter:
    case Operation::kInsertBefore:
      // An insertion that reaches kMaxCount is still decided; one into a list already that full is
      // not.
      return list.count < kMaxCount;
    default:
      return true;
  }
}

bool IsJudged(const Program& program) {
  ModelLists lists;
  for (const Step& step : program) {
    // The list number is checked first, as it indexes the array.
    if (step.list >= kMostLists || !IsJudged(lists[step.list], step)) {
      return false;
    }
    ModelAnswer(lists, step);
  }
  return true;
}

bool UsesSeveralLists(const Program& program) {
  return std::ranges::any_of(program,
                             [](const Step& step) { return step.list != 0; });
}

ModelLists ListsAfter(const Program& program, std::size_t steps) {
  ModelLists lists;
  // A `steps` beyond the end gives the state after the whole program. List numbers are not checked
  // here: they must be below kMostLists.
  for (std::size_t i = 0; i < steps && i < program.size(); ++i) {
    static_cast<void>(ModelAnswer(lists, program[i]));
  }
  return lists;
}

void Follow(Step& step, const FollowedPlaces& followed) {
  // Overwrites any earlier place, also with none, which leaves the place open again.
  if (step.operation == Operation::kInsertAfter) step.place = followed.after;
  if (step.operation == Operation::kInsertBefore) step.place = followed.before;
}

Program Followed(Program program, const FollowedPlaces& followed) {
  for (Step& step : program) Follow(step, followed);
  return program;
}

Program FromEmptyList(Program program) {
  // A program that already starts with a reset is returned as it is; otherwise, even when empty,
  // it gets one on list a.
  if (program.empty() || program.front().operation != Operation::kReset) {
    program.insert(program.begin(), Step{Operation::kReset, ""});
  }
  return program;
}

bool IsQuestion(Operation operation) {
  switch (operation) {
    case Operation::kIsEmpty:
    case Operation::kLength:
    case Operation::kReadCurrent:
    case Operation::kIsFirst:
    case Operation::kIsLast:
    case Operation::kTakeError:
      return true;
    default:
      return false;
  }
}

std::vector<Run> RunsOf(const Program& program) {
  std::vector<Run> runs;
  for (std::size_t i = 0; i < program.size();) {
    // A reset, 32767 equal insertions and a Length give the runs {0, 1}, {1, 32767} and {32768,
    // 1}. The last step is not quiet, so a run stays within the program.
    Run run{i, 1};
    while (IsQuiet(program, run.first + run.count - 1)) ++run.count;
    i += run.count;
    runs.push_back(run);
  }
  return runs;
}

// Draws steps and drops the undecided ones until the length is reached. `max_steps` must be at
// least 1 and `lists` from 1 to kMostLists, for the distributions and the arrays. Dropped steps
// still use up random numbers, so changing a rule or a weight changes the programs a seed gives.
Program RandomProgram(std::mt19937_64& random, std::size_t max_steps,
                      std::size_t lists, const FollowedPlaces& followed) {
  const std::size_t steps =
      std::uniform_int_distribution<std::size_t>(1, max_steps)(random);
  std::uniform_int_distribution<std::size_t> which(0, lists - 1);
  Program program = {Step{Operation::kReset, ""}};
  ModelLists models;
  // List a begins with the reset already in `program`; the others get theirs when first drawn.
  std::array<bool, kMostLists> begun = {true, false, false};
  while (program.size() < steps) {
    const auto list = static_cast<std::uint8_t>(lists == 1 ? 0 : which(random));
    if (!begun[list]) {  // each list from its own EmptyList
      begun[list] = true;
      program.push_back(Step{Operation::kReset, "", list});
      // Back through the length test, as the reset counts as a step and may be the last.
      continue;
    }
    Step step{RandomOperation(random), "", list};
    if (IsInsertion(step.operation)) step.text = RandomText(random);
    Follow(step, followed);
    // The loop can't get stuck: a reset is decided in every state and can be drawn each time.
    if (!IsJudged(models[list], step)) continue;
    ModelAnswer(models, step);
    program.push_back(std::move(step));
  }
  return program;
}

}  // namespace model
