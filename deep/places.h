// Where the list type puts an element inserted while the list has elements
// but no current element, which the rules leave to it. The judge learns the
// choice at the start of a run from a few programs that insert in that
// state and walk the list, so that the programs after may ask what depends
// on it (model::Step::place): the walk, the ends, further insertions. Also
// where it reads the links: a field of the list type's own that such an
// insertion leaves stale (a pointer to the last node) shows only in the
// steps after it.

#ifndef LISTCHECK_DEEP_PLACES_H_
#define LISTCHECK_DEEP_PLACES_H_

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>

#include "deep/isolation.h"
#include "model/list_model.h"
#include "model/program.h"

namespace deep {

// The lengths of the lists the probe inserts into.
inline constexpr std::size_t kProbeSizes[] = {1, 2, 3, 5, 8};
inline constexpr auto kProbePlaces = model::kOpenPlaces;

// A list of `size` elements, the cursor stepped past its end, an
// `insertion` of "x" that the model puts at `place`, then a walk from the
// first element to past the last, reading each.
model::Program PlaceProbe(model::Operation insertion, std::size_t size,
                          model::OpenPlace place);

// How far one probe agreed with the model: the steps before the first
// that differed, and whether none did.
struct ProbeOutcome {
  std::size_t agreed_steps = 0;
  bool whole = false;
};
// For one insertion: [size][place], in the order of kProbeSizes and
// kProbePlaces.
using ProbeOutcomes =
    std::array<std::array<ProbeOutcome, std::size(kProbePlaces)>,
               std::size(kProbeSizes)>;

// The place to follow for one insertion: the place that agreed at every
// size. Where with one or two elements none did, a rule is broken (every
// place in such a list is one of the three): the place that agreed
// longest, so that the programs after find the fault; not where
// `links_read`, as the links show it at the insertion, and a guess would
// blame the order of a list type that chose another place. None where the
// list type's choice is another one.
std::optional<model::OpenPlace> PlaceToFollow(const ProbeOutcomes& outcomes,
                                              bool links_read);

// Runs the probes for both insertions in `runner` and gives the places to
// follow.
model::FollowedPlaces ProbePlaces(Isolated& runner);

}  // namespace deep

#endif  // LISTCHECK_DEEP_PLACES_H_
