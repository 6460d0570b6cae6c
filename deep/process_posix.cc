// The child process on POSIX: fork, two pipes, and an unlinked temporary
// file for what the child writes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "deep/process.h"

namespace deep {
namespace {

// The most of the child's output that is kept: the head of a sanitizer's
// report and the last words of an assert fit many times.
constexpr std::size_t kKeptOutput = std::size_t{64} * 1024;

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

void Close(std::intptr_t& handle) {
  if (handle >= 0) ::close(Fd(handle));
  handle = -1;
}

std::string SignalWords(int signal_number) {
  switch (signal_number) {
    case SIGSEGV:
      return "memóriahiba (SIGSEGV)";
    case SIGBUS:
      return "memóriahiba, hibás cím (SIGBUS)";
    case SIGFPE:
      return "aritmetikai hiba, például osztás nullával (SIGFPE)";
    case SIGILL:
      return "érvénytelen utasítás (SIGILL)";
    case SIGABRT:
      return "abort() hívás, például egy nem teljesült assert (SIGABRT)";
    case SIGKILL:
      return "a rendszer leállította (SIGKILL)";
    default:
      return "a(z) " + std::to_string(signal_number) + ". jelzés";
  }
}

// By offset: the file's position is the child's too, while it writes.
std::string ReadOutput(int fd) {
  std::string output;
  std::array<char, 4096> chunk;
  while (output.size() < kKeptOutput) {
    const ssize_t got = ::pread(fd, chunk.data(), chunk.size(),
                                static_cast<off_t>(output.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return output;
}

void CloseAll(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
}

int TemporaryFile() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return -1;
  const int fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 3);
  static_cast<void>(std::fclose(file));
  return fd;
}

}  // namespace

Started StartChild(ChildProcess& child, Channel& serving) {
  // A child's stop must not end this process when it writes to the pipe.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
  std::array<int, 2> to_child{-1, -1};
  std::array<int, 2> from_child{-1, -1};
  const int output = TemporaryFile();
  const auto close_all = [&] {
    CloseAll({output, to_child[0], to_child[1], from_child[0], from_child[1]});
  };
  if (output < 0 || ::pipe2(to_child.data(), O_CLOEXEC) != 0 ||
      ::pipe2(from_child.data(), O_CLOEXEC) != 0) {
    close_all();
    return Started::kFailed;
  }
  static_cast<void>(std::fflush(nullptr));  // nothing written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    close_all();
    return Started::kFailed;
  }
  if (pid == 0) {
#ifdef __linux__
    // A child stuck in a loop goes when the deep check goes.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    ::dup2(output, STDOUT_FILENO);
    ::dup2(output, STDERR_FILENO);
    CloseAll({output, to_child[1], from_child[0]});
    serving = Channel{to_child[0], from_child[1]};
    return Started::kChild;
  }
  CloseAll({to_child[0], from_child[1]});
  child.id = pid;
  child.channel = Channel{from_child[0], to_child[1]};
  child.output = output;
  child.running = true;
  return Started::kParent;
}

Channel ServingChannel() { return Channel{}; }

bool SendAll(const Channel& channel, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(Fd(channel.write), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Received ReceiveAll(const Channel& channel, char* data, std::size_t size,
                    int timeout_ms) {
  while (size > 0) {
    if (timeout_ms >= 0) {
      pollfd ready{Fd(channel.read), POLLIN, 0};
      const int result = ::poll(&ready, 1, timeout_ms);
      if (result < 0 && errno == EINTR) continue;
      if (result == 0) return Received::kTimedOut;
    }
    const ssize_t got = ::read(Fd(channel.read), data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Received::kClosed;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return Received::kAll;
}

std::string OutputSoFar(const ChildProcess& child) {
  return child.running ? ReadOutput(Fd(child.output)) : std::string();
}

bool AwaitEnd(const ChildProcess& child, int timeout_ms) {
  if (!child.running) return true;
  constexpr int kPollMs = 10;
  for (int waited = 0;; waited += kPollMs) {
    siginfo_t info{};
    // WNOWAIT: the child stays to be collected, with its status.
    if (::waitid(P_PID, static_cast<id_t>(child.id), &info,
                 WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid != 0) {
      return true;
    }
    if (waited >= timeout_ms) return false;
    ::usleep(kPollMs * 1000);
  }
}

Ending EndChild(ChildProcess& child, bool kill) {
  Ending ending;
  if (!child.running) return ending;
  const auto pid = static_cast<pid_t>(child.id);
  Close(child.channel.write);  // a child that waits for work ends now
  if (kill) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Close(child.channel.read);
  ending.output = ReadOutput(Fd(child.output));
  Close(child.output);
  child.running = false;
  if (WIFSIGNALED(status)) {
    ending.signalled = true;
    ending.words = SignalWords(WTERMSIG(status));
  } else if (WIFEXITED(status)) {
    ending.normal = WEXITSTATUS(status) == 0;
    ending.words = "a folyamat kilépett " +
                   std::to_string(WEXITSTATUS(status)) + " kóddal (exit)";
  }
  return ending;
}

}  // namespace deep
