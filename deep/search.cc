#include "deep/search.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "deep/places.h"
#include "deep/shrink.h"
#include "model/articles.h"
#include "model/long_programs.h"
#include "model/random_program.h"
#include "model/short_programs.h"
#include "wire/protocol.h"

namespace deep {
namespace {

// Mixed into the seed for the programs on several lists.
constexpr std::uint64_t kListsSeed = 0x9e3779b97f4a7c15ULL;

struct Search {
  Isolated& runner;
  const SearchOptions& options;
  Progress& progress;
  SearchResult result{};
  std::vector<FaultKey> keys{};
  std::size_t deadly_repeats = 0;
  bool lost_crash_found = false;
  Phase phase = Phase::kSaved;  // the programs running
  // Where the list type puts an element inserted with elements but no
  // current element, for the programs to follow.
  model::FollowedPlaces followed{};

  [[nodiscard]] bool Done() const {
    return result.faults.size() >= kMaxFaults ||
           deadly_repeats >= kMaxDeadlyRepeats;
  }

  // Shrinks `program`, which failed as `difference` says, and runs the
  // result again in fresh children. The child must have nothing in hand.
  FoundFault Examine(std::uint64_t index, const model::Program& program,
                     const Difference& difference) {
    const int timeout_ms = runner.isolation.timeout_ms;
    if (difference.failure == Failure::kHung) {
      runner.isolation.timeout_ms = std::min(timeout_ms, kShrinkTimeoutMs);
    }
    Shrunk shrunk = Shrink(runner, program, difference);
    runner.isolation.timeout_ms = timeout_ms;
    if (difference.failure == Failure::kHung) {
      // Judged by the full limit: a step slower than the shrinking's limit
      // may still return in time, and then the program that hung stands.
      std::optional<Difference> again = runner.RunFresh(shrunk.program);
      if (again && SameKind(difference, *again)) {
        shrunk.difference = std::move(*again);
      } else {
        shrunk = Shrunk{program, difference};
      }
    }
    FoundFault found;
    found.index = index;
    found.phase = phase;
    if (phase == Phase::kShort) found.short_steps = options.short_steps;
    found.fault = Fault{shrunk.program, shrunk.difference};
    // Where nothing is left of earlier programs: an outcome that changes
    // is reported as such, not as a minimum that does not reproduce.
    for (int rerun = 0; rerun < kReruns; ++rerun) {
      std::optional<Difference> again = runner.RunFresh(shrunk.program);
      if (!again || !SameOutcome(*again, shrunk.difference)) {
        found.kind = FaultKind::kUnsteady;
        found.again = std::move(again);
        break;
      }
      // A difference read off a batch has no picture; a step-by-step run
      // draws one.
      if (found.fault.difference.picture.empty()) {
        found.fault.difference = std::move(*again);
      }
    }
    return found;
  }

  // Takes a difference of program `index`: a new fault is examined, after
  // `quiet` has left the child with nothing in hand; a known one counted.
  template <typename Quiet>
  void Consider(std::uint64_t index, const model::Program& program,
                const Difference& difference, Quiet&& quiet) {
    const FaultKey key = KeyOf(program, difference);
    if (std::ranges::find(keys, key) != keys.end()) {
      if (difference.failure != Failure::kDiffers) ++deadly_repeats;
      return;
    }
    keys.push_back(key);
    quiet();
    // Shrinking a hang waits out a step's limit for each try.
    progress.Say(model::Numbered(result.faults.size() + 1) +
                 " eltérés legkisebb programjának keresése…");
    result.faults.push_back(Examine(index, program, difference));
    // The search goes on: the line says so, not the shrinking done.
    SayRunning();
  }

  void SayRunning() {
    std::string line = Running();
    if (!result.faults.empty()) {
      line += ", " + std::to_string(result.faults.size()) + " eltérés";
    }
    progress.Say(line + "…");
  }

  // What the search is running, for the progress line.
  [[nodiscard]] std::string Running() const {
    switch (phase) {
      case Phase::kSaved:
        return "az elmentett programok futnak";
      case Phase::kShort:
        return "a legfeljebb " + std::to_string(options.short_steps) +
               " lépéses programok futnak";
      case Phase::kRandom:
        return "a véletlen programok futnak";
      case Phase::kLists:
        return "a többlistás programok futnak";
      case Phase::kLong:
        return "a hosszú programok futnak";
    }
    return "";
  }

  void RunSaved() {
    const auto nothing = [] {};
    for (const model::Program& saved : options.saved) {
      const model::Program program =
          model::Followed(model::FromEmptyList(saved), followed);
      // One that asks where this list type's choice is not followed.
      if (!model::IsJudged(program)) continue;
      if (std::optional<Difference> difference = runner.Run(program)) {
        Consider(0, program, *difference, nothing);
      } else {
        ++result.saved_agreed;
      }
      if (Done()) return;
    }
  }

  struct Batch {
    std::uint64_t first = 1;  // the number of its first program
    std::vector<model::Program> programs;
  };

  // Where the programs of the phases come from.
  struct RandomSource {
    std::mt19937_64 random;
    std::uint64_t left = 0;
    model::FollowedPlaces followed;
    bool several_lists = false;  // two and three lists, in turn
    std::size_t steps = 0;       // of the programs made
    bool Next(model::Program& program) {
      if (left == 0) return false;
      --left;
      const std::size_t lists = several_lists ? 2 + left % 2 : 1;
      program = model::RandomProgram(random, kMaxSteps, lists, followed);
      steps += program.size();
      return true;
    }
  };
  struct ShortSource {
    model::ShortPrograms programs;
    bool Next(model::Program& program) {
      return model::NextShortProgram(programs, program);
    }
  };
  struct LongSource {
    std::vector<model::Program> programs = model::LongPrograms();
    std::size_t made = 0;
    bool Next(model::Program& program) {
      if (made == programs.size()) return false;
      program = std::move(programs[made++]);
      return true;
    }
  };

  // Runs the programs of `source` in batches, showing progress out of
  // `shown_total` where that is not 0.
  template <typename Source>
  void RunBatches(Source& source, std::uint64_t shown_total) {
    std::uint64_t made = 0;
    bool exhausted = false;
    std::size_t batch_size = kBatchPrograms;
    const auto make = [&] {
      Batch batch{made + 1, {}};
      std::size_t bytes = 0;
      while (batch.programs.size() < batch_size && bytes < kBatchBytes &&
             !exhausted) {
        model::Program program;
        exhausted = !source.Next(program);
        if (exhausted) break;
        bytes += wire::EncodedSize(program);
        batch.programs.push_back(std::move(program));
        ++made;
      }
      return batch;
    };
    // The batches sent and not yet answered, oldest first: the child runs
    // one while the next is made.
    std::deque<Batch> sent;
    for (;;) {
      while (sent.size() < 2 && !exhausted) {
        Batch batch = make();
        if (batch.programs.empty()) break;  // the source ran out at its end
        sent.push_back(std::move(batch));
        runner.Send(sent.back().programs);
      }
      if (sent.empty()) return;
      const Batch current = std::move(sent.front());
      sent.pop_front();
      const BatchOutcome outcome = runner.Receive();
      bool resend = outcome.run_again;  // the batches behind went with it
      const auto quiet = [&] {
        if (!sent.empty() && !resend) {
          runner.Stop();
          resend = true;
        }
      };
      for (const Finding& finding : outcome.findings) {
        const model::Program& program = current.programs[finding.index];
        const std::uint64_t index = current.first + finding.index;
        if (finding.difference) {
          Consider(index, program, *finding.difference, quiet);
        } else {
          quiet();  // it threw: step by step, for the step
          if (std::optional<Difference> difference = runner.Run(program)) {
            Consider(index, program, *difference, quiet);
          }
        }
        if (Done()) return;
      }
      if (outcome.run_again) {
        // Which program ended the child, and at which step: the rest of
        // the batch one at a time, step by step.
        const std::size_t start =
            outcome.findings.empty() ? 0 : outcome.findings.back().index + 1;
        const std::size_t faults_before = result.faults.size();
        bool found = false;
        for (std::size_t i = start; i < current.programs.size(); ++i) {
          if (std::optional<Difference> difference =
                  runner.Run(current.programs[i])) {
            found = true;
            Consider(current.first + i, current.programs[i], *difference,
                     quiet);
            if (Done()) return;
          }
        }
        if (!found && outcome.died && !lost_crash_found) {
          lost_crash_found = true;
          FoundFault lost;
          lost.kind = FaultKind::kLostCrash;
          lost.phase = phase;
          if (phase == Phase::kShort) lost.short_steps = options.short_steps;
          lost.index = current.first;
          lost.last = current.first + current.programs.size() - 1;
          lost.ending = outcome.ending;
          lost.output = outcome.output;
          result.faults.push_back(std::move(lost));
          if (Done()) return;
        }
        if (!outcome.died) {
          batch_size = std::max<std::size_t>(1, batch_size / 2);  // slow
          // A batch that hung cost a step's limit and a child. Where it
          // showed no new fault after one was found (a program that hangs
          // after a known difference stops there when run step by step),
          // it counts as a repeat: a list type whose every program ends so
          // would cost a second a program. With none found yet, it is a
          // slow list type, whose programs all must run.
          if (!result.faults.empty() && result.faults.size() == faults_before) {
            ++deadly_repeats;
          }
        }
      }
      if (resend) {
        for (const Batch& batch : sent) runner.Send(batch.programs);
      }
      if (shown_total != 0) {
        progress.Show(current.first + current.programs.size() - 1, shown_total,
                      result.faults.size());
      }
    }
  }

  SearchResult Run() {
    followed = ProbePlaces(runner);
    result.followed = followed;
    RunSaved();
    if (!Done() && options.short_steps > 0) {
      ShortSource source{{.steps = options.short_steps, .followed = followed}};
      phase = Phase::kShort;
      RunBatches(source, 0);
      result.short_programs = source.programs.made;
    }
    if (!Done()) {
      RandomSource source{std::mt19937_64(options.seed), options.programs,
                          followed};
      phase = Phase::kRandom;
      RunBatches(source, options.programs);
      result.steps = source.steps;
    }
    if (!Done()) {
      // A seed of their own, so that the one-list programs stay as they are.
      RandomSource source{std::mt19937_64(options.seed ^ kListsSeed),
                          kListsPrograms, followed, true};
      phase = Phase::kLists;
      // Where a line is up, it no longer shows the random programs' count.
      if (progress.width != 0) SayRunning();
      RunBatches(source, 0);
      result.lists_programs = kListsPrograms - source.left;
    }
    if (!Done()) {
      LongSource source;
      phase = Phase::kLong;
      if (progress.width != 0) SayRunning();
      RunBatches(source, 0);
      result.long_programs = source.made;
    }
    runner.Stop();
    progress.Clear();
    result.answers = runner.isolation.answers.value;
    return std::move(result);
  }
};

}  // namespace

SearchResult FindFaults(Isolated& runner, const SearchOptions& options,
                        Progress& progress) {
  return Search{runner, options, progress}.Run();
}

}  // namespace deep
