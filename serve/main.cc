// listcheck-serve for the list type under test: the one file of the deep
// check built for each list type (serve.h). It runs the judge's steps on
// the list type and names the list type; the rest of the server is the
// same for every list type.

// All of its headers but the list type's, in the one list that a grading
// precompiles.
#include "serve/entry_headers.h"
#include "undertest/sanitizers.h"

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

using Implementation = undertest::UnderTest;

// A list type that lacks an operation stops the build at this check, with
// one line for each thing it lacks; the templates that would use it are
// then left uninstantiated, so that nothing else is said.
constexpr bool Complete() {
  return undertest::CheckListType<Implementation::List,
                                  Implementation::ElementText>();
}

// The lists of the program under way, a to c: a from the program's
// beginning, the others from their first step.
using Lists =
    std::array<std::optional<Implementation::List>, model::kMostLists>;
Lists& UnderWay() {
  static Lists under_way;
  return under_way;
}

Implementation::List& ListOf(std::uint8_t index) {
  std::optional<Implementation::List>& list = UnderWay()[index];
  if (!list) list.emplace(Implementation::Empty());
  return *list;
}

}  // namespace

namespace serve {

wire::Subject SubjectUnderTest() {
  wire::Subject subject;
  if constexpr (Complete()) {
    undertest::char_array_shape = Implementation::kCharArrayShape;
    subject.names = NamesOf<Implementation>();
    subject.has_empty_list = Implementation::kHasEmptyList;
    subject.source_dir = Implementation::kSourceDir;
#ifdef LISTCHECK_SANITIZED
    subject.names.sanitized = true;
#endif
  }
  return subject;
}

void BeginUnderTest() {
  if constexpr (Complete()) ListOf(0);
}

void StepUnderTest(const model::Step& step, bool observe, std::uint32_t bound,
                   wire::Observation& seen) {
  if constexpr (Complete()) {
    Observe<Implementation>(ListOf(step.list), step, observe, bound, seen);
  }
}

wire::Description DescribeUnderTest(std::uint8_t list, std::uint32_t bound) {
  if constexpr (Complete()) {
    return Describe<Implementation>(ListOf(list), bound);
  } else {
    return {};
  }
}

void EndUnderTest() {
  if constexpr (Complete()) {
    for (auto& list : UnderWay()) list.reset();
  }
}

}  // namespace serve

int main(int argc, char** argv) {
  if constexpr (!Complete()) {
    return 2;
  } else {
    return serve::Main(argc, argv);
  }
}
