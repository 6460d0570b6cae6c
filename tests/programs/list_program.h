// List programs: bytes read as a sequence of list operations over a few
// lists, run on the real list type and on the reference model side by side.
//
// Each step is one byte: its low four bits pick the operation, the rest
// picks the list. Insertions read their text from the next three bytes
// (length 0 to 300, then a seed for the characters); a copy reads its source
// list from the next byte. A program that ends in the middle of a step stops
// there. After every step the program checks every list's links and
// contents against the model, and every answer an operation gives.

#ifndef LISTCHECK_TESTS_PROGRAMS_LIST_PROGRAM_H_
#define LISTCHECK_TESTS_PROGRAMS_LIST_PROGRAM_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace model {

// Runs `program` and gives the first difference from the model, naming the
// step ("step 7 (IsLast on list 2): gave true, the model gives false"), or
// nothing. Frees every node it made before it returns.
std::optional<std::string> RunListProgram(
    std::span<const std::uint8_t> program);

}  // namespace model

#endif  // LISTCHECK_TESTS_PROGRAMS_LIST_PROGRAM_H_
