// The deep check's run: the saved programs first, then every short
// program (model/short_programs.h), seeded random programs, random
// programs on several lists and the long programs (model/long_programs.h),
// in batches through the child, and
// every distinct fault found on the way, shrunk and run again in fresh
// children, up to kMaxFaults. Two differences are one fault when the same
// operation breaks the same rule (FaultKey); a program that shows a fault
// already found costs only its reply. Programs that end the child cost a new
// child each, and a batch that hangs a step's limit too, so the run stops
// looking after kMaxDeadlyRepeats of those that show no new fault.

#ifndef LISTCHECK_DEEP_SEARCH_H_
#define LISTCHECK_DEEP_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "deep/isolation.h"
#include "deep/progress.h"
#include "deep/replay.h"
#include "deep/run.h"
#include "model/program.h"

namespace deep {

inline constexpr std::size_t kMaxFaults = 3;
inline constexpr std::size_t kMaxDeadlyRepeats = 20;
// Programs sent to the child at once: one reply for each batch. A batch
// stays well inside a pipe's buffer (64 KiB), so that sending the next one
// never waits on a child that is stuck in the one before.
inline constexpr std::size_t kBatchPrograms = 256;
inline constexpr std::size_t kBatchBytes = std::size_t{24} * 1024;
// How often a shrunk program is run again in a fresh child.
inline constexpr int kReruns = 3;
// The limit for the candidates of a shrinking hang, so that each of them
// costs little; the program left is then judged by the full limit.
inline constexpr int kShrinkTimeoutMs = 100;

// The programs a run goes through, in order.
enum class Phase {
  kSaved,   // of --failures
  kShort,   // every program of up to short_steps steps
  kRandom,  // of one list, from the seed
  kLists,   // of two or three lists, from the seed
  kLong,    // filling a list to its most elements
};

enum class FaultKind {
  kSteady,     // the shrunk program fails alike in every fresh child
  kUnsteady,   // it does not: `again` says how it came out another time
  kLostCrash,  // the child died in a batch, and no program of it alone does
};

struct FoundFault {
  FaultKind kind = FaultKind::kSteady;
  std::uint64_t index = 0;  // its random program, from 1; 0: a saved one
  Fault fault;              // the shrunk program, and how it failed
  std::optional<Difference> again;  // kUnsteady; none: it agreed then
  std::uint64_t last = 0;           // kLostCrash: programs index to last
  std::string ending;               // kLostCrash: how the child ended
  std::string output;  // kLostCrash: the sanitizer's report that ended it
  Phase phase = Phase::kSaved;  // where it was found
  std::size_t short_steps = 0;  // kShort: of up to this many steps
};

struct SearchOptions {
  std::uint64_t seed = 1;
  std::uint64_t programs = kDefaultPrograms;
  std::size_t short_steps = kDefaultShortSteps;  // 0: none
  std::vector<model::Program> saved;             // run first
};

struct SearchResult {
  std::vector<FoundFault> faults;
  std::size_t steps = 0;             // of the random programs made
  std::uint64_t short_programs = 0;  // run, of up to short_steps steps
  std::size_t lists_programs = 0;    // run, on several lists
  std::size_t long_programs = 0;     // run
  std::size_t saved_agreed = 0;
  std::uint64_t answers = 0;  // Isolation::answers at the end
  // The places the programs followed (ProbePlaces).
  model::FollowedPlaces followed{};
};

// Runs the saved programs and then the random ones on `runner`, showing
// how far it got on `progress`, and gives the faults found.
SearchResult FindFaults(Isolated& runner, const SearchOptions& options,
                        Progress& progress);

}  // namespace deep

#endif  // LISTCHECK_DEEP_SEARCH_H_
