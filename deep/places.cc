/*
 * Finds out by trial where the list type puts an element when there is no current one. ProbePlaces
 * has PlaceProbe write a program for each pairing of insertion, list length and place, runs them
 * together in the server, and keeps an outcome for each at the program's own index. PlaceToFollow
 * then reduces the outcomes of one insertion to a place or none. A probe that hangs or differs
 * before its insertion ends the whole attempt with a default FollowedPlaces.
 */
#include "deep/places.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace deep {
namespace {

using model::Operation;

constexpr std::size_t kSizes = std::size(kProbeSizes);
constexpr std::size_t kPlaces = std::size(kProbePlaces);

// Probes of one or two elements: every place there is one of the three.
constexpr std::size_t kSmallSizes = 2;

}  // namespace

model::Program PlaceProbe(Operation insertion, std::size_t size,
                          model::OpenPlace place) {
  model::Program program = {{Operation::kReset, ""}};
  for (std::size_t i = 0; i < size; ++i) {
    program.push_back(
        {Operation::kInsertAfter, std::string(1, static_cast<char>('a' + i))});
  }
  // The insertions above leave the cursor on the last element, so one step takes it past the end.
  program.push_back({Operation::kNext, ""});
  program.push_back({insertion, "x"});
  // Only this step gets a place, and ProbePlaces finds the insertion by that. Its index is size +
  // 2, so 5 for three elements.
  program.back().place = place;
  program.push_back({Operation::kToFirst, ""});
  program.push_back({Operation::kReadCurrent, ""});
  // The list now has size + 1 elements and the first is already read, so size more pairs of steps
  // reach the last.
  for (std::size_t i = 0; i < size; ++i) {
    program.push_back({Operation::kNext, ""});
    program.push_back({Operation::kReadCurrent, ""});
  }
  program.push_back({Operation::kNext, ""});
  program.push_back({Operation::kTakeError, ""});
  program.push_back({Operation::kLength, ""});
  return program;
}

std::optional<model::OpenPlace> PlaceToFollow(const ProbeOutcomes& outcomes,
                                              bool links_read) {
  // Where several places agreed at every size, the earliest in kProbePlaces wins.
  for (std::size_t place = 0; place < kPlaces; ++place) {
    bool everywhere = true;
    for (const auto& by_place : outcomes) everywhere &= by_place[place].whole;
    if (everywhere) return kProbePlaces[place];
  }
  if (links_read) return std::nullopt;
  bool broken = false;
  // The index runs over the first rows of the outcomes, so kProbeSizes must keep 1 and 2 as its
  // first entries.
  for (std::size_t size = 0; size < kSmallSizes; ++size) {
    bool any = false;
    for (const ProbeOutcome& outcome : outcomes[size]) any |= outcome.whole;
    broken |= !any;
  }
  if (!broken) return std::nullopt;
  std::size_t best = 0;
  std::size_t best_steps = 0;
  for (std::size_t place = 0; place < kPlaces; ++place) {
    // A whole probe counts its full length of 8 + 3 * size steps, so 11 for one element and 32 for
    // eight. Longer lists weigh more.
    const std::size_t steps =
        std::accumulate(outcomes.begin(), outcomes.end(), std::size_t{0},
                        [place](std::size_t sum, const auto& by_place) {
                          return sum + by_place[place].agreed_steps;
                        });
    // The strict comparison leaves a tie with the earlier place.
    if (steps > best_steps) {
      best = place;
      best_steps = steps;
    }
  }
  return kProbePlaces[best];
}

model::FollowedPlaces ProbePlaces(Isolated& runner) {
  constexpr std::array<Operation, 2> kInsertions = {Operation::kInsertAfter,
                                                    Operation::kInsertBefore};
  // By insertion, then size, then place.
  std::vector<model::Program> probes(kInsertions.size() * kSizes * kPlaces);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    // With five sizes and three places, probe 22 is kInsertBefore (22 / 15 = 1), size 3 (22 / 3 %
    // 5 = 2) and the second place (22 % 3 = 1).
    probes[i] = PlaceProbe(kInsertions[i / (kSizes * kPlaces)],
                           kProbeSizes[i / kPlaces % kSizes],
                           kProbePlaces[i % kPlaces]);
  }
  std::vector<ProbeOutcome> outcomes(probes.size());
  // Each outcome starts as full agreement, because take writes only those that differed.
  std::ranges::transform(probes, outcomes.begin(),
                         [](const model::Program& probe) {
                           return ProbeOutcome{probe.size(), true};
                         });
  // Takes where probe `i` differed; false where that tells nothing of the
  // choice: the list type failed before the insertion, or hung.
  const auto take = [&](std::size_t i,
                        const std::optional<Difference>& difference) {
    if (!difference) return true;
    const auto insertion = std::ranges::find_if(
        probes[i],
        [](const model::Step& step) { return step.place.has_value(); });
    // A difference at the insertion itself still counts, as the links may show the place there.
    if (difference->failure == Failure::kHung ||
        difference->step <
            static_cast<std::size_t>(insertion - probes[i].begin())) {
      return false;
    }
    outcomes[i] = {difference->step, false};
    return true;
  };
  // A list type that does not start tells nothing, and the search says
  // why: one start, not one for each probe.
  if (!runner.isolation.child.running && !StartServer(runner.isolation).ready) {
    return {};
  }
  runner.Send(probes);
  const BatchOutcome batch = runner.Receive();
  if (batch.run_again && !batch.died) return {};  // too slow to learn from
  // What the batch cannot tell (it ended the server, or threw) runs again
  // step by step.
  std::vector<bool> told(probes.size(), !batch.run_again);
  for (const Finding& finding : batch.findings) {
    // A finding without a difference marks its probe as untold, so it runs again alone below.
    told[finding.index] = finding.difference.has_value();
    if (!take(finding.index, finding.difference)) return {};
  }
  for (std::size_t i = 0; i < probes.size(); ++i) {
    if (!told[i] && !take(i, runner.Run(probes[i]))) return {};
  }
  model::FollowedPlaces followed;
  for (std::size_t kind = 0; kind < kInsertions.size(); ++kind) {
    ProbeOutcomes by_size;
    for (std::size_t size = 0; size < kSizes; ++size) {
      for (std::size_t place = 0; place < kPlaces; ++place) {
        // The inverse of the index split that filled the probes.
        by_size[size][place] =
            outcomes[(kind * kSizes + size) * kPlaces + place];
      }
    }
    (kind == 0 ? followed.after : followed.before) =
        PlaceToFollow(by_size, runner.isolation.subject.names.link_fields);
  }
  return followed;
}

}  // namespace deep
