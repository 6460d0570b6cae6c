// Landlock and seccomp, by their system calls: the headers of an older
// distribution lack the newer rights, so the values are the kernel's ABI,
// spelled here.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "fence/sandbox.h"

namespace fence {
namespace {

// Landlock's rights on files, by the ABI that brought them.
constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kWriteFile = 1ULL << 1;
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDir = 1ULL << 3;
constexpr std::uint64_t kAbi1 = (1ULL << 13) - 1;
constexpr std::uint64_t kRefer = 1ULL << 13;     // ABI 2
constexpr std::uint64_t kTruncate = 1ULL << 14;  // ABI 3
constexpr std::uint64_t kIoctlDev = 1ULL << 15;  // ABI 5
// The rights that a rule on a file, not a folder, may hold.
constexpr std::uint64_t kFileRights =
    kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;
// ABI 4: TCP; ABI 6: abstract sockets and signals outside the fence.
constexpr std::uint64_t kTcpBindConnect = (1ULL << 0) | (1ULL << 1);
constexpr std::uint64_t kScopeSocketsSignals = (1ULL << 0) | (1ULL << 1);

constexpr std::uint64_t kRead = kExecute | kReadFile | kReadDir;

struct RulesetAttributes {
  std::uint64_t handled_access_fs;
  std::uint64_t handled_access_net;
  std::uint64_t scoped;
};

std::uint64_t HandledFileRights(int abi) {
  std::uint64_t rights = kAbi1;
  if (abi >= 2) rights |= kRefer;
  if (abi >= 3) rights |= kTruncate;
  if (abi >= 5) rights |= kIoctlDev;
  return rights;
}

bool EnterLandlock(const Sandbox& sandbox) {
  const int abi = sandbox.layers.landlock_abi;
  const RulesetAttributes attributes{HandledFileRights(abi),
                                     abi >= 4 ? kTcpBindConnect : 0,
                                     abi >= 6 ? kScopeSocketsSignals : 0};
  // The structure has grown with the ABI; the kernel takes the size it has.
  const std::size_t size =
      abi >= 6   ? sizeof attributes
      : abi >= 4 ? offsetof(RulesetAttributes, scoped)
                 : offsetof(RulesetAttributes, handled_access_net);
  const long ruleset =
      ::syscall(SYS_landlock_create_ruleset, &attributes, size, 0U);
  if (ruleset < 0) return false;
  for (const Allowed& allowed : sandbox.allowed) {
    const int fd = ::open(allowed.path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) continue;  // a folder this system does not have
    struct stat status {};
    std::uint64_t access = allowed.access & attributes.handled_access_fs;
    if (::fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode)) {
      access &= kFileRights;
    }
    landlock_path_beneath_attr rule{};
    rule.allowed_access = access;
    rule.parent_fd = fd;
    const long added = ::syscall(SYS_landlock_add_rule, ruleset,
                                 LANDLOCK_RULE_PATH_BENEATH, &rule, 0U);
    ::close(fd);
    if (added != 0) return false;
  }
  const bool entered = ::syscall(SYS_landlock_restrict_self, ruleset, 0U) == 0;
  ::close(static_cast<int>(ruleset));
  return entered;
}

// The architectures the filter is written for; elsewhere there is none.
#if defined(__x86_64__)
#define LISTCHECK_FENCE_ARCHITECTURE AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define LISTCHECK_FENCE_ARCHITECTURE AUDIT_ARCH_AARCH64
#endif
#ifdef LISTCHECK_FENCE_ARCHITECTURE
constexpr std::uint32_t kArchitecture = LISTCHECK_FENCE_ARCHITECTURE;
#else
constexpr std::uint32_t kArchitecture = 0;
#endif

// No new socket of any kind, a pair of them neither (the pipes it was
// handed are its only channels), no io_uring, which could open one past
// the filter, and no system call of another architecture's numbering. With
// `no_processes`, clone only for a thread (CLONE_VM with CLONE_THREAD and
// CLONE_SIGHAND, not CLONE_VFORK: posix_spawn's; CLONE_VM alone makes a
// process), no fork, and no clone3, whose flags a filter cannot read (the
// C library then falls back to clone).
std::vector<std::uint64_t> SeccompFilter(bool no_processes) {
  constexpr std::uint32_t kRefuse = SECCOMP_RET_ERRNO | EACCES;
  constexpr std::uint32_t kAbsent = SECCOMP_RET_ERRNO | ENOSYS;
  constexpr std::uint32_t kNoProcess = SECCOMP_RET_ERRNO | EAGAIN;
  constexpr std::uint32_t kThreadFlags =
      CLONE_VM | CLONE_VFORK | CLONE_THREAD | CLONE_SIGHAND;
  constexpr std::uint32_t kThread = CLONE_VM | CLONE_THREAD | CLONE_SIGHAND;
  // Between the checks of the architecture and those of the sockets.
  std::vector<sock_filter> processes;
  if (no_processes) {
    processes = {
#ifdef SYS_fork
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fork, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kNoProcess),
#endif
#ifdef SYS_vfork
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_vfork, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kNoProcess),
#endif
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, kAbsent),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kThreadFlags),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kThread, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, kNoProcess),
        // The number again, for the checks that follow.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
  }
  auto head = std::to_array<sock_filter>({
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, kRefuse),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __x86_64__
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000U, 0, 1),  // x32's
      BPF_STMT(BPF_RET | BPF_K, kRefuse),
#endif
  });
  auto tail = std::to_array<sock_filter>({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, kRefuse),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socketpair, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, kRefuse),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_io_uring_setup, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, kAbsent),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  });
  std::vector<sock_filter> filter(head.begin(), head.end());
  filter.insert(filter.end(), processes.begin(), processes.end());
  filter.insert(filter.end(), tail.begin(), tail.end());
  static_assert(sizeof(sock_filter) == sizeof(std::uint64_t));
  std::vector<std::uint64_t> words(filter.size());
  std::memcpy(words.data(), filter.data(), filter.size() * sizeof(sock_filter));
  return words;
}

bool EnterSeccomp(const Sandbox& sandbox) {
  // The kernel reads the instructions as they were laid out.
  const sock_fprog program{
      static_cast<unsigned short>(sandbox.filter.size()),
      reinterpret_cast<sock_filter*>(  // NOLINT(*-reinterpret-cast)
          const_cast<std::uint64_t*>(  // NOLINT(*-const-cast)
              sandbox.filter.data()))};
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

KernelLayers ProbeKernelLayers() {
  static const KernelLayers layers = [] {
    KernelLayers probed;
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0,
                               LANDLOCK_CREATE_RULESET_VERSION);
    probed.landlock_abi = abi > 0 ? static_cast<int>(abi) : 0;
    // -1 where the kernel has no seccomp; 2 where a filter is already set,
    // to which one more can be added.
#ifdef LISTCHECK_FENCE_ARCHITECTURE
    const int mode = ::prctl(PR_GET_SECCOMP);
    probed.seccomp = mode >= 0 && mode != SECCOMP_MODE_STRICT;
#endif
    return probed;
  }();
  return layers;
}

Sandbox PlanSandbox(const std::string& program, const std::string& scratch,
                    bool no_processes) {
  Sandbox sandbox;
  sandbox.layers = ProbeKernelLayers();
  sandbox.no_processes = no_processes;
  if (sandbox.layers.seccomp) sandbox.filter = SeccompFilter(no_processes);
  for (const char* system :
       {"/usr", "/lib", "/lib64", "/lib32", "/libx32", "/bin", "/sbin", "/etc",
        "/sys/devices/system/cpu"}) {
    sandbox.allowed.push_back({system, kRead});
  }
  // Its own process's files only ("self" is the child's own, opened in
  // it), not the command lines of the grading and the other runs.
  sandbox.allowed.push_back({"/proc/self", kRead});
  for (const char* device :
       {"/dev/null", "/dev/zero", "/dev/full", "/dev/random", "/dev/urandom"}) {
    sandbox.allowed.push_back(
        {device, kReadFile | kWriteFile | kTruncate | kIoctlDev});
  }
  sandbox.allowed.push_back({program, kExecute | kReadFile});
  sandbox.allowed.push_back({scratch, ~0ULL});
  return sandbox;
}

bool EnterSandbox(const Sandbox& sandbox) {
  if (sandbox.layers.landlock_abi > 0 && !EnterLandlock(sandbox)) return false;
  return !sandbox.layers.seccomp || EnterSeccomp(sandbox);
}

}  // namespace fence
