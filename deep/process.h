// The child process in which the deep check runs the implementation, so
// that whatever the implementation does (a fatal signal, an abort, exit, a
// step that never returns) ends only the child. Two pipes join the two
// processes; what the child writes on its standard output and error goes
// to a file of its own, which the parent reads after the child has ended.
//
// POSIX forks: the child returns from StartChild and serves requests.
// Windows has no fork: StartChild starts this program anew with
// kServeArgument and the pipes as its standard input and output, and main
// serves from there (ServingChannel).

#ifndef LISTCHECK_DEEP_PROCESS_H_
#define LISTCHECK_DEEP_PROCESS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace deep {

// The argument with which a Windows child is started.
inline constexpr std::string_view kServeArgument = "--serve-child";

// One end of the pipes: where this process reads and where it writes.
struct Channel {
  std::intptr_t read = -1;
  std::intptr_t write = -1;
};

struct ChildProcess {
  std::intptr_t id = -1;      // the pid, or the process handle
  Channel channel;            // the parent's ends
  std::intptr_t output = -1;  // the file of the child's output
  bool running = false;
};

enum class Started { kParent, kChild, kFailed };

// Starts a child. In the parent `child` is then running; on POSIX the new
// process returns kChild, with `serving` its ends of the pipes.
Started StartChild(ChildProcess& child, Channel& serving);

// On Windows, the channel of a child started with kServeArgument.
Channel ServingChannel();

// Writes all of `bytes`; false when the other side is gone.
bool SendAll(const Channel& channel, std::string_view bytes);

enum class Received { kAll, kTimedOut, kClosed };

// Reads `size` bytes into `data`, waiting at most `timeout_ms` for the next
// bytes to come (the limit starts anew with every byte that comes); a
// negative limit waits for ever.
Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms);

// How a child ended: normally (status 0 of its own accord), or not, in
// Hungarian words ("memóriahiba (SIGSEGV)", "kilépett 3 kóddal").
struct Ending {
  bool normal = false;
  bool signalled = false;  // by a signal or an exception of the system
  std::string words;
  std::string output;  // what it wrote on its standard output and error
};

// What the child has written so far on its standard output and error,
// while it runs (as much as Ending::output keeps).
std::string OutputSoFar(const ChildProcess& child);

// Waits up to `timeout_ms` for the child to end of its own accord; true
// when it has. It is left for EndChild to collect.
bool AwaitEnd(const ChildProcess& child, int timeout_ms);

// Ends the child, killing it first when `kill` is true, waits for it and
// says how it ended.
Ending EndChild(ChildProcess& child, bool kill);

}  // namespace deep

#endif  // LISTCHECK_DEEP_PROCESS_H_
