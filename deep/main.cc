// listcheck-deep: checks the list type under test far deeper than the four
// axioms. It runs seeded random programs of list operations on the list
// type and on the reference model side by side, and compares every answer,
// the error flag after every step and, where the list type has the record
// fields of the data model, its links. The list type runs in a child
// process (isolation.h), so that a crash or a step that does not return is
// a difference too. On the first difference it shrinks the program and
// prints it with the rule it breaks, the list drawn and a C++ fragment
// that replays it; it goes on to find up to three distinct faults
// (search.h). A replay program and a file of the failing programs are
// written on request.
//
// This is the one file of the deep check built for each list type: it runs
// the steps of the child's programs on the list type (serve.h) and names
// the list type; the rest of the command (command.h) and the child's side
// of the pipes (serve.cc) are the same for every list type.
//
//   listcheck-deep [--seed N] [--programs N] [--timeout SECONDS]
//                  [--replay FILE.cpp] [--failures FILE] [--help]
//
// Exit status: 0 when every program agrees, 1 on a difference, 2 on a wrong
// command line or a file it cannot read or write. The same seed and count
// give the same run.

// All of its headers but the list type's, in the one list that a grading
// precompiles.
#include "deep/entry_headers.h"

// This file is optimised (CMakeLists.txt), but the list type's own inline
// code in it is not, like its sources: a loop that never ends still hangs,
// and undefined behaviour plays out as in an unoptimised build.
#if defined(__clang__)
#pragma clang optimize off
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC optimize("O0")
#endif
#include "undertest/list_under_test.h"
#if defined(__clang__)
#pragma clang optimize on
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

namespace {

// A list type that lacks an operation stops the build at this check, with
// one line for each thing it lacks; the templates that would use it are
// then left uninstantiated, so that nothing else is said.
template <typename Implementation>
constexpr bool Complete() {
  return undertest::CheckListType<typename Implementation::List,
                                  typename Implementation::ElementText>();
}

// The program under way in the child (serve.cc); none in the parent, which
// never runs the list type.
template <typename Implementation>
std::optional<deep::Comparison<Implementation>>& UnderWay() {
  static std::optional<deep::Comparison<Implementation>> under_way;
  return under_way;
}

template <typename Implementation>
int Main(int argc, char** argv) {
  if constexpr (!Complete<Implementation>()) {
    return 2;
  } else {
    return deep::RunCommand(
        argc, argv,
        {deep::NamesOf<Implementation>(), Implementation::kHasEmptyList,
         Implementation::kSourceDir});
  }
}

}  // namespace

namespace deep {

void BeginUnderTest() {
  if constexpr (Complete<undertest::UnderTest>()) {
    UnderWay<undertest::UnderTest>().emplace();
  }
}

std::optional<Difference> StepUnderTest(const model::Step& step,
                                        std::size_t index) {
  if constexpr (Complete<undertest::UnderTest>()) {
    return CompareStep(*UnderWay<undertest::UnderTest>(), step, index);
  } else {
    return std::nullopt;
  }
}

void EndUnderTest() {
  if constexpr (Complete<undertest::UnderTest>()) {
    UnderWay<undertest::UnderTest>().reset();
  }
}

}  // namespace deep

int main(int argc, char** argv) {
  return Main<undertest::UnderTest>(argc, argv);
}
