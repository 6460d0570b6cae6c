// What the deep check prints, in Hungarian: the shrunk program as numbered
// steps, the step that differs with the expected and the actual result, the
// seed, and a C++ fragment that replays the program with the names of the
// implementation under test.

#ifndef LISTCHECK_DEEP_REPORT_H_
#define LISTCHECK_DEEP_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checker/element_texts.h"
#include "deep/run.h"
#include "model/program.h"

namespace deep {

// How the replay names the implementation's things.
struct Names {
  std::string_view list_namespace;  // "" for the global one
  std::string_view empty_list;      // "EmptyList" or "List{}"
  bool text_is_record;              // an ElementText of length and chars
};

template <typename Implementation>
Names NamesOf() {
  return Names{Implementation::kNamespace, Implementation::kEmptyList,
               checker::LengthAndChars<typename Implementation::ElementText>};
}

// Returns the report of a run in which every program agreed.
std::string AgreementReport(std::uint64_t seed, std::size_t programs,
                            std::size_t steps, bool links_compared);

// Returns the report of `program`, the shrunk form of the failing program
// `index` (counted from 1) of the run with `seed`, and its `difference`.
std::string DifferenceReport(std::uint64_t seed, std::size_t index,
                             const model::Program& program,
                             const Difference& difference, const Names& names);

}  // namespace deep

#endif  // LISTCHECK_DEEP_REPORT_H_
