// listcheck: checks the list type's axioms and shows one verdict per axiom.
// It ignores its arguments, but for one that names a folder, and reads no
// files and no environment.

// All of its headers but the list type's, in the one list that a grading
// precompiles.
#include "checker/entry_headers.h"
#include "undertest/list_under_test.h"

namespace {

struct AxiomCheck {
  std::int16_t number;  // what the result line shows; there is no axiom 4
  // cppcheck-suppress unusedStructMember ; called in Run, through the table
  bool (*check)();
};

template <typename Implementation>
int Run() {
  using List = typename Implementation::List;
  using Text = typename Implementation::ElementText;
  // A list type that lacks an operation stops the build here, with one
  // line for each thing it lacks, before any check is compiled for it.
  if constexpr (!undertest::CheckListType<List, Text>()) {
    return 1;
  } else {
    constexpr std::array<AxiomCheck, 4> kChecks = {{
        {1, &checker::CheckAxiom1<Implementation>},
        {2, &checker::CheckAxiom2<Implementation>},
        {3, &checker::CheckAxiom3<Implementation>},
        {5, &checker::CheckAxiom5<Implementation>},
    }};
    undertest::char_array_shape = Implementation::kCharArrayShape;
    checker::InstallOutOfMemoryHandler();
    checker::ShowTitle(checker::kTitle);
    checker::WatchChecks();
    for (const AxiomCheck& axiom : kChecks) {
      checker::CheckStarts(axiom.number);
      const bool verdict =
          axiom.check();  // finished before its line is written
      checker::CheckEnds();
      checker::ReportAxiom(axiom.number, verdict);
    }
    console::WaitForKey();
    // Said after the wait, so that the screen is the report alone.
    if (!Implementation::kHasEmptyList) {
      console::WriteErrorLine(checker::kNoEmptyList);
    }
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (checker::NamesAFolder(argc, argv)) {
    console::WriteErrorLine(checker::kNamesAFolder);
    return 2;
  }
  return Run<undertest::UnderTest>();
}
