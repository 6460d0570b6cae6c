// What the deep check prints, in Hungarian: the shrunk program as numbered
// steps, the step that differs with the expected and the actual result, the
// seed, and a C++ fragment that replays the program with the names of the
// implementation under test.

#ifndef LISTCHECK_DEEP_REPORT_H_
#define LISTCHECK_DEEP_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "deep/run.h"
#include "model/program.h"
#include "undertest/element_texts.h"

namespace deep {

// How the replay names the implementation's things.
struct Names {
  std::string_view list_namespace;  // "" for the global one
  std::string_view empty_list;      // "EmptyList", "EmptyList()" or "List{}"
  undertest::TextShape text_shape;  // how an ElementText is written
  bool length_first = true;         // a record: its length before its chars
};

template <typename Implementation>
Names NamesOf() {
  using Text = typename Implementation::ElementText;
  Names names{Implementation::kNamespace, Implementation::kEmptyList,
              undertest::ShapeOf<Text>()};
  if constexpr (undertest::LengthAndCharsRecord<Text>) {
    Text text{};
    names.length_first = static_cast<const void*>(&undertest::LengthOf(text)) <
                         static_cast<const void*>(&undertest::CharsOf(text));
  }
  return names;
}

// The line that says a list type has no EmptyList of its own.
inline constexpr std::string_view kNoEmptyListNote =
    "listcheck-deep: a lista-típus fejléce nem deklarál EmptyList-et, ezért "
    "az üres lista egy érték szerint inicializált List{}.\n";

// Returns the report of a run in which every program agreed.
std::string AgreementReport(std::uint64_t seed, std::size_t programs,
                            std::size_t steps, bool links_compared);

// Returns the report of `program`, the shrunk form of the failing program
// `index` (counted from 1) of the run with `seed`, and its `difference`.
std::string DifferenceReport(std::uint64_t seed, std::size_t index,
                             const model::Program& program,
                             const Difference& difference, const Names& names);

// Returns the report of a program on which the implementation failed once
// as `seen` says, and as `again` says when run anew in a fresh child
// (nothing: it agreed there).
std::string UnsteadyReport(std::uint64_t seed, std::size_t index,
                           const model::Program& program,
                           const Difference& seen,
                           const std::optional<Difference>& again);

// Returns the report of a batch of programs, `first` to `last`, in which
// the child died (`ending`), while none of them fails when run alone.
std::string LostCrashReport(std::uint64_t seed, std::size_t first,
                            std::size_t last, const std::string& ending);

}  // namespace deep

#endif  // LISTCHECK_DEEP_REPORT_H_
