// listcheck: checks the list type's axioms and shows one verdict per axiom.
// It ignores its arguments and reads no files and no environment.

#include <array>
#include <cstdint>

#include "checker/checks.h"
#include "checker/out_of_memory.h"
#include "checker/report.h"
#include "checker/texts.h"
#include "console/console.h"
#include "list/list.h"

namespace {

struct AxiomCheck {
  std::int16_t number;  // what the result line shows; there is no axiom 4
  // cppcheck-suppress unusedStructMember ; called in main, through the table
  bool (*check)();
};

constexpr std::array<AxiomCheck, 4> kChecks = {{
    {1, &checker::CheckAxiom1<list::List>},
    {2, &checker::CheckAxiom2<list::List>},
    {3, &checker::CheckAxiom3<list::List>},
    {5, &checker::CheckAxiom5<list::List>},
}};

}  // namespace

int main() {
  checker::InstallOutOfMemoryHandler();
  checker::ShowTitle(checker::kTitle);
  for (const AxiomCheck& axiom : kChecks) {
    const bool verdict = axiom.check();  // finished before its line is written
    checker::ReportAxiom(axiom.number, verdict);
  }
  console::WaitForKey();
  return 0;
}
