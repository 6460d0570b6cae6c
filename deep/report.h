// What the deep check prints, in Hungarian: for each fault the shrunk
// program as numbered steps, the step that differs with the expected and
// the actual result, the rule it breaks, the list drawn, the seed and a C++
// fragment that replays the program with the names of the implementation
// under test; then how to write and build the replay program.

#ifndef LISTCHECK_DEEP_REPORT_H_
#define LISTCHECK_DEEP_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deep/replay.h"
#include "deep/run.h"
#include "deep/search.h"
#include "model/program.h"
#include "model/sketch.h"
#include "undertest/element_texts.h"
#include "wire/names.h"

namespace deep {

// The line that says a list type has no EmptyList of its own.
inline constexpr std::string_view kNoEmptyListNote =
    "listcheck-deep: a lista-típus fejléce nem deklarál EmptyList-et, ezért "
    "az\n  üres lista egy érték szerint inicializált List{}.\n";

// `program` as the reports list it: one numbered step a line, indented
// ("  1. InsertAfter(\"a\")").
std::string Listing(const model::Program& program);

// What differs at the first step of `found` that differs, in one line:
// "A(z) 2. lépésnél (InsertBefore("a")) a lista-típus összeomlott:
// memóriahiba (SIGSEGV)".
std::string FaultLine(const FoundFault& found);

// The head of a report with what the compiler warned of on the list
// type's sources (`said`, as the build wrote it), cut to a screenful; ""
// when it warned of nothing.
std::string CompilerWarnings(std::string_view said);

// The line that says that IsEmpty or Length takes a List& (or a List*)
// where the rules give it a copy; "" where both take a copy.
std::string InspectionsLine(const wire::Names& names);

// The lines that say which of Visual Studio's precompiled headers the
// folder lacked and the build took empty, and which includes named a
// file in another case ("Lista.h=lista.h"), from `supplied`, one a line;
// "" for none.
std::string SuppliedHeaders(std::string_view supplied);

// The list at the step of `difference` as the page draws it: after the
// step, as the rules have it and as the implementation has it; before it,
// where the step did not return.
std::vector<model::Sketch> Sketches(const model::Program& program,
                                    const Difference& difference);

// The programs of the faults found, to be saved and replayed.
std::vector<model::Program> ProgramsOf(const SearchResult& result);

// What a run checked, in the words of its report: "minden legfeljebb 4
// lépéses program (20564 program) és mind a(z) 20000 véletlen program
// (612678 lépés, kezdőérték: 1)".
std::string Checked(std::uint64_t seed, std::uint64_t programs,
                    std::size_t short_steps, const SearchResult& result);

// Returns the report of a run in which every program agreed: `saved`
// programs ran first, then every program of up to `short_steps` steps,
// then `programs` random ones. Its one line says what was checked.
std::string AgreementReport(std::uint64_t seed, std::size_t programs,
                            std::size_t short_steps, const SearchResult& result,
                            std::size_t saved, bool links_compared);

// Returns the report of a run of `programs` random programs with `seed`
// that found faults: how many, each with its shrunk program, what differs
// and the rule it breaks, the list drawn and the C++ that replays it; then
// how to write (or, when `replay_file` is given, where is) the replay
// program and the commands that build it.
std::string FaultsReport(std::uint64_t seed, std::uint64_t programs,
                         const SearchResult& result, std::size_t saved,
                         const wire::Names& names, std::string_view replay_file,
                         const Invocation& invocation);

}  // namespace deep

#endif  // LISTCHECK_DEEP_REPORT_H_
