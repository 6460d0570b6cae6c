// POSIX: fork, a session of its own, exec; the parent polls waitpid and
// kills the whole session past the limit. On Linux the session's leader
// waits for the command and ends the whole session when the caller ends.

#include "kit/run.h"

#include <fcntl.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kit {
namespace {

constexpr std::size_t kKeptOutput = std::size_t{1} << 20;

std::string ReadTail(int fd) {
  std::string out;
  if (lseek(fd, 0, SEEK_SET) < 0) return out;
  std::array<char, 4096> chunk{};
  for (ssize_t got; (got = read(fd, chunk.data(), chunk.size())) > 0;) {
    out.append(chunk.data(), static_cast<std::size_t>(got));
    if (out.size() > 2 * kKeptOutput) out.erase(0, out.size() - kKeptOutput);
  }
  if (out.size() > kKeptOutput) out.erase(0, out.size() - kKeptOutput);
  return out;
}

#ifdef __linux__
void EndSession(int /*signal*/) { kill(0, SIGKILL); }

// Ends the session's leader as its command ended: with its exit status, or
// by its signal (with no core file: the command's would have been its own).
[[noreturn]] void EndAsTheCommandEnded(int status) {
  if (WIFSIGNALED(status)) {
    const rlimit none{0, 0};
    static_cast<void>(setrlimit(RLIMIT_CORE, &none));
    static_cast<void>(signal(WTERMSIG(status), SIG_DFL));
    static_cast<void>(raise(WTERMSIG(status)));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}
#endif

}  // namespace

Ran RunCommand(const std::vector<std::string>& command,
               const std::string& folder, int timeout_ms) {
  Ran ran;
  std::string name = "/tmp/listcheck-run-XXXXXX";
  // Not inherited by the commands other threads start meanwhile.
  const int output = mkostemp(name.data(), O_CLOEXEC);
  if (output < 0) return ran;
  unlink(name.c_str());
  // execvp takes char*, and changes none of them.
  std::vector<char*> arguments(command.size() + 1, nullptr);
  std::ranges::transform(command, arguments.begin(), [](const std::string& w) {
    return const_cast<char*>(w.c_str());
  });
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(output);
    return ran;
  }
  if (child == 0) {
    setsid();
#ifdef __linux__
    // The command and all it started go when the caller goes, also when
    // that is killed: this process, the session's leader, is told and ends
    // the session, the compilers a build runs with it. (The thread that
    // forks waits for it.)
    struct sigaction ending {};
    ending.sa_handler = EndSession;
    sigaction(SIGTERM, &ending, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
#endif
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
#ifdef __linux__
    const pid_t run = fork();
    if (run < 0) _exit(127);
    if (run == 0) {
      static_cast<void>(signal(SIGTERM, SIG_DFL));
      execvp(arguments[0], arguments.data());
      _exit(127);
    }
    int status = 0;
    while (waitpid(run, &status, 0) < 0 && errno == EINTR) {
    }
    EndAsTheCommandEnded(status);
#else
    execvp(arguments[0], arguments.data());
    _exit(127);
#endif
  }
  ran.started = true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      ran.timed_out = true;
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Whatever the command started in its session goes with it.
  kill(-child, SIGKILL);
  if (!ran.timed_out && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
  if (ran.status == 127 && !ran.timed_out) ran.started = false;
  ran.output = ReadTail(output);
  close(output);
  return ran;
}

}  // namespace kit
