// Random programs, for the deep check and the tests: a header of their
// own, as <random> is costly to compile and most users of program.h need
// none of it.

#ifndef LISTCHECK_MODEL_RANDOM_PROGRAM_H_
#define LISTCHECK_MODEL_RANDOM_PROGRAM_H_

#include <cstddef>
#include <random>

#include "model/program.h"

namespace model {

// Returns a random program of 1 to `max_steps` steps whose every step the
// rules decide, on `lists` lists (1 to kMostLists) whose steps take turns
// at random, each list from its own EmptyList; its insertions take the
// places of `followed`.
Program RandomProgram(std::mt19937_64& random, std::size_t max_steps,
                      std::size_t lists = 1,
                      const FollowedPlaces& followed = {});

}  // namespace model

#endif  // LISTCHECK_MODEL_RANDOM_PROGRAM_H_
