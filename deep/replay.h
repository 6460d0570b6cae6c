// Code that replays shrunk programs on the implementation with its own
// names: the fragment a report shows, and a whole replay program that
// checks after every step what the deep check compared, says in Hungarian
// at which step what differs and exits 1, or exits 0 when all agree; with
// the commands that build it with the implementation's sources.

#ifndef LISTCHECK_DEEP_REPLAY_H_
#define LISTCHECK_DEEP_REPLAY_H_

#include <span>
#include <string>
#include <string_view>

#include "deep/run.h"
#include "model/program.h"
#include "wire/names.h"

namespace deep {

// A fault as the run found it: the shrunk program and how it failed.
struct Fault {
  model::Program program;
  Difference difference;
};

// The lines of C++ that replay `program` in a main() of the user's, the
// differing step marked with what differs there.
std::string ReplayFragment(const model::Program& program,
                           const Difference& difference,
                           const wire::Names& names);

// A whole program, to be written to `file`, that replays each of
// `programs`.
std::string ReplayProgram(std::span<const model::Program> programs,
                          std::string_view file, const wire::Names& names);

// The commands that build the replay program `file` with the list type's
// sources, for g++ and for MSVC's cl, one per line and indented.
std::string BuildCommands(std::string_view file, const wire::Names& names);

// How this run was called, for the commands a report prints: the program
// as the user's shell finds it, the folder it was given ("" for none) and
// the options that say how to build it ("--header lista.h").
struct Invocation {
  std::string program = "listcheck-deep";
  std::string folder;
  std::string settings;
};

// `word` as the platform's shell takes it as one word: quoted where it
// has to be.
std::string CommandWord(std::string_view word);

// The command of `invocation` with `options` (already quoted) between the
// program and the folder.
std::string Command(const Invocation& invocation, std::string_view options);

// The command that runs this deep check on the list type's folder with the
// server built with the sanitizers; "" where it was built with them
// already, or on Windows, where the kit's builds have none.
std::string SanitizerCommand(const Invocation& invocation,
                             const wire::Names& names);

// A C++ string literal of `bytes`.
std::string CxxLiteral(std::string_view bytes);

}  // namespace deep

#endif  // LISTCHECK_DEEP_REPLAY_H_
