// The fenced child on POSIX: fork, the fence in the new process, exec.
// Between fork and exec the child calls only what is safe there
// (async-signal-safe calls on memory made before the fork).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX
#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/personality.h>
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "fence/child.h"
#include "fence/output.h"
#include "fence/sandbox.h"

namespace fence {
namespace {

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
    case SIGXCPU:
      return "elfogyott a processzoridő (SIGXCPU)";
    case SIGXFSZ:
      return "túl sokat írt, elérte a fájlméret korlátját (SIGXFSZ)";
    default:
      return "a(z) " + std::to_string(signal_number) + ". jelzés";
  }
}

// Reads the child's output until every writer is gone, or until this
// process says none can be left and a little more has been read.
void DrainPipe(Drain& drain, int fd) {
  std::array<char, 1 << 16> chunk{};
  for (int after_stop = 0; after_stop < 16;) {
    pollfd ready{fd, POLLIN, 0};
    const int events = ::poll(&ready, 1, 50);
    if (events < 0 && errno == EINTR) continue;
    if (drain.stop) ++after_stop;
    if (events == 0) {
      if (drain.stop) return;
      continue;
    }
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    const std::lock_guard<std::mutex> hold(drain.lock);
    Keep(drain.kept,
         std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
}

void CloseAll(std::initializer_list<int> fds) {
  for (const int fd : fds) {
    if (fd >= 0) ::close(fd);
  }
}

std::string TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
      "/listcheck-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

// Whether the child is kept from starting processes: not in a sanitizer
// build, whose report runs the symbolizer in a process of its own.
bool NoProcesses(const Limits& limits) {
  return !limits.may_start_processes && !limits.sanitized;
}

// The child's whole environment: where programs are, the language, the
// sanitizer's options, and its scratch folder as home and for temporary
// files. Nothing else of this process's.
std::vector<std::string> Environment(const std::string& scratch,
                                     const Limits& limits) {
  std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                          "HOME=" + scratch,
                                          "TMPDIR=" + scratch};
  // Memory that malloc gives, and that free takes back, filled with a
  // pattern: a list type that reads either shows it the same way each run.
  environment.emplace_back("GLIBC_TUNABLES=glibc.malloc.perturb=165");
  const char* lang = std::getenv("LANG");
  environment.push_back(std::string("LANG=") +
                        (lang != nullptr ? lang : "C.UTF-8"));
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      environment.push_back(std::string(name) + "=" + value);
    }
  }
  if (limits.sanitized) {
    // The sanitizer reserves terabytes of address space: its own limit on
    // the memory in use stands for the address-space limit.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan != nullptr ? std::string(asan) + ":" : "";
    options += "hard_rss_limit_mb=" + std::to_string(limits.memory_mib) +
               ":allocator_may_return_null=0";
    environment.push_back("ASAN_OPTIONS=" + options);
  }
  return environment;
}

void SetLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  static_cast<void>(::setrlimit(resource, &limit));
}

// In the new process, before exec: the fence, then the program.
[[noreturn]] void BecomeChild(int null, int output, int read, int write,
                              const std::string& scratch, char* const* argv,
                              char* const* envp, const Limits& limits,
                              const Sandbox& sandbox) {
  static_cast<void>(::setsid());  // a process group to kill whole
#ifdef __linux__
  // A child stuck in a loop goes when the judge goes.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  // The same addresses in every run, so that a stray write lands on the
  // same thing each time and one seed gives one verdict. Where a container
  // refuses it, the run goes on with its addresses.
  static_cast<void>(::personality(ADDR_NO_RANDOMIZE));
#endif
  // The pipes to 3 and 4, by way of descriptors above them.
  const int high_read = ::fcntl(read, F_DUPFD, 10);
  const int high_write = ::fcntl(write, F_DUPFD, 10);
  if (high_read < 0 || high_write < 0 || ::dup2(null, STDIN_FILENO) < 0 ||
      ::dup2(output, STDOUT_FILENO) < 0 || ::dup2(output, STDERR_FILENO) < 0 ||
      ::dup2(high_read, 3) < 0 || ::dup2(high_write, 4) < 0) {
    ::_exit(127);
  }
  for (int fd = 5; fd < 1024; ++fd) ::close(fd);
  if (::chdir(scratch.c_str()) != 0) ::_exit(127);
  SetLimit(RLIMIT_CORE, 0);
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
  SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(limits.output_mib) << 20);
  SetLimit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.open_files));
  SetLimit(RLIMIT_STACK, static_cast<rlim_t>(limits.stack_mib) << 20);
  if (!limits.sanitized) {
    SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits.memory_mib) << 20);
  }
  if (!EnterSandbox(sandbox)) {
    constexpr std::string_view kWords =
        "a kerítés nem állítható fel (Landlock vagy seccomp)\n";
    static_cast<void>(::write(STDERR_FILENO, kWords.data(), kWords.size()));
    ::_exit(126);
  }
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// Every process still a child of this one: the session's leftovers, which
// the subreaper mark makes ours when their parents end.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream file(task.path() / "children");
    pid_t pid = 0;
    while (file >> pid) children.push_back(pid);
  }
  return children;
}

// Kills the child's session, then whatever of it has left the session,
// until nothing is left: stopped first, so that none forks meanwhile.
void KillTree(pid_t pid) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  for (int round = 0; round < 1000; ++round) {
    const std::vector<pid_t> left = Children();
    if (left.empty()) break;
    for (const pid_t other : left) ::kill(other, SIGSTOP);
    for (const pid_t other : left) {
      ::kill(-other, SIGKILL);
      ::kill(other, SIGKILL);
    }
    for (const pid_t other : left) {
      while (::waitpid(other, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
}

}  // namespace

bool Start(Child& child, const std::vector<std::string>& command,
           const Limits& limits) {
  // A child's stop must not end this process when it writes to the pipe.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
#ifdef __linux__
  // What the child's processes leave behind becomes this process's to end.
  static const bool subreaper = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  static_cast<void>(subreaper);
#endif
  std::array<int, 2> to_child{-1, -1};
  std::array<int, 2> from_child{-1, -1};
  std::array<int, 2> output{-1, -1};
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const std::string scratch = TemporaryFolder();
  const auto close_all = [&] {
    CloseAll({output[0], output[1], null, to_child[0], to_child[1],
              from_child[0], from_child[1]});
    std::error_code error;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, error);
  };
  if (null < 0 || scratch.empty() || ::pipe2(output.data(), O_CLOEXEC) != 0 ||
      ::pipe2(to_child.data(), O_CLOEXEC) != 0 ||
      ::pipe2(from_child.data(), O_CLOEXEC) != 0) {
    close_all();
    return false;
  }
  // Everything the new process needs, made before the fork.
  // The fence is set after the child has moved to its scratch folder.
  std::vector<std::string> arguments = command;
  std::error_code error;
  if (!arguments.empty()) {
    arguments[0] = std::filesystem::absolute(arguments[0], error).string();
  }
  const Sandbox sandbox = PlanSandbox(arguments.empty() ? "" : arguments[0],
                                      scratch, NoProcesses(limits));
  arguments.emplace_back("3");
  arguments.emplace_back("4");
  std::vector<char*> argv;
  std::ranges::transform(arguments, std::back_inserter(argv),
                         [](std::string& argument) { return argument.data(); });
  argv.push_back(nullptr);
  std::vector<std::string> environment = Environment(scratch, limits);
  std::vector<char*> envp;
  std::ranges::transform(environment, std::back_inserter(envp),
                         [](std::string& variable) { return variable.data(); });
  envp.push_back(nullptr);

  static_cast<void>(std::fflush(nullptr));  // nothing written twice
  const pid_t pid = ::fork();
  if (pid < 0) {
    close_all();
    return false;
  }
  if (pid == 0) {
    BecomeChild(null, output[1], to_child[0], from_child[1], scratch,
                argv.data(), envp.data(), limits, sandbox);
  }
  CloseAll({null, output[1], to_child[0], from_child[1]});
  child.id = pid;
  child.channel = wire::Channel{from_child[0], to_child[1]};
  child.output = output[0];
  child.drain = std::make_shared<Drain>();
  child.drain->thread =
      std::thread(DrainPipe, std::ref(*child.drain), output[0]);
  child.scratch = scratch;
  child.memory_mib = limits.memory_mib;
  child.running = true;
  return true;
}

bool AwaitEnd(const Child& child, int timeout_ms) {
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

Ending End(Child& child, bool kill) {
  Ending ending;
  if (!child.running) return ending;
  const auto pid = static_cast<pid_t>(child.id);
  Close(child.channel.write);  // a child that waits for work ends now
  if (kill) ::kill(pid, SIGKILL);
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) <
             0 &&
         errno == EINTR) {
  }
  KillTree(pid);  // collects the child too
  Close(child.channel.read);
  // Every writer of the output is gone with the tree.
  CollectOutput(child, ending);
  Close(child.output);
  std::error_code error;
  std::filesystem::remove_all(child.scratch, error);
  child.running = false;
  if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
    ending.signalled = true;
    ending.words = SignalWords(info.si_status);
  } else if (info.si_code == CLD_EXITED &&
             info.si_status == kOutOfMemoryStatus) {
    ending.signalled = true;
    ending.words = OutOfMemoryWords(child.memory_mib);
  } else if (info.si_code == CLD_EXITED) {
    ending.normal = info.si_status == 0;
    ending.words = "a folyamat kilépett " + std::to_string(info.si_status) +
                   " kóddal (exit)";
  }
  return ending;
}

std::string LayersInForce(const Limits& limits) {
  // The missing layers are named too: the teacher must make up for them.
  std::string line =
      "korlátok: memória " + std::to_string(limits.memory_mib) + " MiB" +
      (limits.sanitized ? " (a sanitizer korlátja)" : "") + ", verem " +
      std::to_string(limits.stack_mib) + " MiB, idő, fájlméret, folyamatok";
#ifndef __linux__
  line += " (csak a munkamenete)";
#endif
  const KernelLayers layers = ProbeKernelLayers();
  if (layers.seccomp && NoProcesses(limits)) line += " (újat nem indíthat)";
  line +=
      layers.landlock_abi > 0
          ? ", fájlok (Landlock " + std::to_string(layers.landlock_abi) + ")"
          : ", a fájlok nincsenek elkerítve (nincs Landlock)";
  line += layers.seccomp ? ", hálózat nincs (seccomp)"
                         : ", a hálózat nincs elzárva (nincs seccomp)";
  return line;
}

std::string OutOfMemoryWords(std::size_t memory_mib) {
  return "elfogyott a memória (a korlát " + std::to_string(memory_mib) +
         " MiB)";
}

}  // namespace fence
