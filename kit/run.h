// Runs one command of a build or a grading, as a job runner would: standard
// input empty, standard output and error together in a file, in a process group
// (a session on POSIX, a job on Windows) of its own, so that a command
// past its limit is ended with everything it started.

#ifndef LISTCHECK_KIT_RUN_H_
#define LISTCHECK_KIT_RUN_H_

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

struct Ran {
  bool started = false;    // the program could be started at all
  bool timed_out = false;  // ended for passing its limit
  int status = -1;         // its exit status, when it exited
  std::string output;      // standard output and error, the last 1 MiB
};

// Runs `command` (the program, then its arguments) in the folder `folder`
// ("" for this one) for at most `timeout_ms` milliseconds.
Ran RunCommand(const std::vector<std::string>& command,
               const std::string& folder, int timeout_ms);

// Whether the command ran and exited with status 0 within its limit.
bool Succeeded(const Ran& ran);

// The whole of a small file a command left (a result, a cache, a stamp),
// or "" where there is none.
std::string WholeFile(const std::filesystem::path& path);

// The milliseconds left until `deadline`, at least 1: a command's limit.
int Remaining(std::chrono::steady_clock::time_point deadline);

// The last `lines` lines of a command's `output`.
std::string LastLines(const std::string& output, std::size_t lines);

}  // namespace kit

#endif  // LISTCHECK_KIT_RUN_H_
