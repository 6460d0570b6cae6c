// The file of saved programs (--failures FILE): the shrunk programs of the
// faults a run found, one program a line, its steps as the report lists
// them (InsertAfter("a") Next ReadCurrent; a step on list b or c with its
// name first, b.Next; a long program's run of equal steps as one,
// Next*32766), so that a later run replays
// them first and a student sees at once whether a fix worked. Lines that
// start with "#" and empty lines are comments.

#ifndef LISTCHECK_DEEP_SAVED_H_
#define LISTCHECK_DEEP_SAVED_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/program.h"

namespace deep {

// The program of one line; nothing when it is not one. The texts are the
// bytes the line quotes, \xNN for any byte.
std::optional<model::Program> ParseProgram(std::string_view line);

// The line of `program`.
std::string ProgramLine(const model::Program& program);

struct SavedPrograms {
  std::vector<model::Program> programs;
  std::string error;  // why the file cannot be read as one; "" when it can
};

// Reads the file `path`; a file that does not exist holds no programs.
SavedPrograms ReadSaved(const std::string& path);

// Writes `programs` to the file `path`; false when it cannot.
bool WriteSaved(const std::string& path,
                const std::vector<model::Program>& programs);

}  // namespace deep

#endif  // LISTCHECK_DEEP_SAVED_H_
