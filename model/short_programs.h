// Every short program, in order: the deep check runs them before its
// random ones, so that a passing run promises that no program of up to a
// given number of steps shows a difference, and a failing one finds first
// among the shortest.

#ifndef LISTCHECK_MODEL_SHORT_PROGRAMS_H_
#define LISTCHECK_MODEL_SHORT_PROGRAMS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/program.h"

namespace model {

// The programs of exactly `steps` steps after their leading EmptyList that
// the rules decide, in a fixed order, each insertion's text the next of
// "a", "b", "c", ...: with their beginnings, every program of up to
// `steps` steps. A program one of whose beginnings the rules do not decide
// is passed over with everything that begins alike.
struct ShortPrograms {
  std::size_t steps = 0;
  std::vector<std::size_t> operations{};  // of each step, from 0
  std::size_t undecided = 0;  // the first step the rules did not decide
  bool started = false;
  std::uint64_t made = 0;     // the programs given so far
  FollowedPlaces followed{};  // the insertions' places
};

// Puts the next program into `program`; false after the last.
bool NextShortProgram(ShortPrograms& programs, Program& program);

}  // namespace model

#endif  // LISTCHECK_MODEL_SHORT_PROGRAMS_H_
