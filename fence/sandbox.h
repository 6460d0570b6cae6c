// The kernel's own fences around the child, where the kernel has them:
// on Linux, Landlock for the files (what the child may read, run and
// write) and a seccomp filter for the network (no socket but a local
// one). Both need no privileges; the probe says which this machine gives,
// and a child whose fence cannot be set as probed is not started.

#ifndef LISTCHECK_FENCE_SANDBOX_H_
#define LISTCHECK_FENCE_SANDBOX_H_

#include <cstdint>
#include <string>
#include <vector>

namespace fence {

struct KernelLayers {
  int landlock_abi = 0;  // 0: no Landlock
  bool seccomp = false;
};

// What this machine gives, asked once.
KernelLayers ProbeKernelLayers();

// One path the child may use, and how.
struct Allowed {
  std::string path;
  std::uint64_t access = 0;  // Landlock's rights
};

// Everything the new process needs to fence itself, made before the fork.
struct Sandbox {
  KernelLayers layers;
  std::vector<Allowed> allowed;
  bool no_processes = false;  // fork refused, threads allowed
  // The seccomp filter's instructions (Linux's struct sock_filter, eight
  // bytes each), made before the fork like everything else here.
  std::vector<std::uint64_t> filter;
};

// The child may read and run the system's programs and libraries, read
// and write its scratch folder, and run `program`; nothing else. With
// `no_processes`, it may start threads but no process.
Sandbox PlanSandbox(const std::string& program, const std::string& scratch,
                    bool no_processes);

// In the new process, between fork and exec, after no-new-privileges:
// only system calls on memory made before the fork. False when a layer
// the probe found could not be set.
bool EnterSandbox(const Sandbox& sandbox);

}  // namespace fence

#endif  // LISTCHECK_FENCE_SANDBOX_H_
