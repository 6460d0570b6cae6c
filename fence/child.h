// The fenced child in which the list type's code runs: a program started
// with two pipes to this process, under limits, in a scratch folder of its
// own, with nothing of this process's input, files or environment, and
// ended with every process it started. What the child writes on its
// standard output and error goes to a pipe that this process drains and
// keeps the ends of (output.h); none of it is ever taken for a message.
//
// The layers, each where the platform has it:
//   POSIX: a session of its own (its process group is killed whole), this
//     process a child subreaper (Linux), so that a descendant that left
//     the session is still found and killed; standard input /dev/null; a
//     small fixed environment; limits on memory (address space; in a
//     sanitizer build the sanitizer's own), CPU time, file size and open
//     files, and no core files; no new privileges.
//   Windows: a job object that kills the whole tree when it is closed, with
//     a memory limit and one active process; standard input NUL; no error
//     box for a crash.

#ifndef LISTCHECK_FENCE_CHILD_H_
#define LISTCHECK_FENCE_CHILD_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wire/channel.h"

namespace fence {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kJudgeSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kJudgeSanitized = true;
#else
inline constexpr bool kJudgeSanitized = false;
#endif
#else
inline constexpr bool kJudgeSanitized = false;
#endif

struct Limits {
  std::size_t memory_mib = 2048;  // the child's memory
  // Its stack: what a Windows program's main thread gets (the server is
  // linked so there), where most list types are written and run, so that
  // one that recurses once an element fails alike everywhere.
  std::size_t stack_mib = 1;
  int cpu_seconds = 600;         // for the child's whole life
  std::size_t output_mib = 256;  // what it may write to files
  int open_files = 64;
  // The list type's server starts no process; a shell would. Where the
  // kernel filters system calls (Linux), a child that may not cannot fork.
  bool may_start_processes = false;
  // The child is built with the sanitizers (POSIX), whose address space is
  // terabytes: their limit on memory in use stands for the address-space
  // limit, and their reports start the symbolizer. A judge built with
  // them takes its children for such builds too.
  bool sanitized = kJudgeSanitized;
};

// The exit status of a fenced program whose memory ran out: it exits so
// from its allocator's new handler, and its end is worded so.
inline constexpr int kOutOfMemoryStatus = 75;

struct Drain;  // output.h

struct Child {
  std::intptr_t id = -1;         // the pid, or the process handle
  std::intptr_t job = -1;        // Windows: the job object
  wire::Channel channel;         // this process's ends of the pipes
  std::intptr_t output = -1;     // the pipe of the child's output
  std::shared_ptr<Drain> drain;  // its reader
  std::string scratch;           // its working folder, removed at its end
  std::size_t memory_mib = 0;    // its memory limit, to word its end
  bool running = false;
};

// Starts `command` (the program, then its arguments) with the ends of the
// pipes that are the child's appended as two more arguments, as numbers.
// False when it could not be started.
bool Start(Child& child, const std::vector<std::string>& command,
           const Limits& limits);

// How a child ended: normally (status 0 of its own accord), or not, in
// Hungarian words ("memóriahiba (SIGSEGV)", "kilépett 3 kóddal"). Out of
// memory counts as ended by the system.
struct Ending {
  bool normal = false;
  bool signalled = false;  // by a signal or an exception of the system
  std::string words;
  std::string output;  // what it wrote on its standard output and error
  std::uint64_t output_bytes = 0;  // how much that was, all kept or not
};

// What the child has written so far on its standard output and error,
// while it runs (as much as Ending::output keeps).
std::string OutputSoFar(const Child& child);

// Waits up to `timeout_ms` for the child to end of its own accord; true
// when it has. It is left for End to collect.
bool AwaitEnd(const Child& child, int timeout_ms);

// Ends the child, killing it first when `kill` is true, with every process
// it started, waits for it and says how it ended.
Ending End(Child& child, bool kill);

// Which layers of the fence this machine gives, in one Hungarian line.
std::string LayersInForce(const Limits& limits);

// The words for a child whose memory ran out under `memory_mib`.
std::string OutOfMemoryWords(std::size_t memory_mib);

}  // namespace fence

#endif  // LISTCHECK_FENCE_CHILD_H_
