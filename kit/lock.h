// A build tree's lock: runs of the kit that build the same tree (an editor
// that checks on save while the student runs the check in a terminal, two
// gradings that share a cache) take turns, instead of configuring it
// together and each breaking the other's build. The lock is an open file's,
// so a run killed while it holds it frees it as it ends; what it left half
// done is configured again, as its stamp is written only after a configure
// that succeeded.

#ifndef LISTCHECK_KIT_LOCK_H_
#define LISTCHECK_KIT_LOCK_H_

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace kit {

struct TreeLock {
  std::intptr_t handle = -1;  // the lock file's, -1 while none is held

  TreeLock() = default;
  TreeLock(const TreeLock&) = delete;
  TreeLock& operator=(const TreeLock&) = delete;
  ~TreeLock() { Unlock(); }
  void Unlock();
};

// Takes the lock of the tree at `build`, made if need be, waiting for the
// run that holds it until `deadline`, and says once on standard error that
// it waits. False where it was not had by then.
bool LockTree(const std::filesystem::path& build,
              std::chrono::steady_clock::time_point deadline, TreeLock& lock);

// The platform's part (lock_posix.cc, lock_windows.cc): the lock file
// opened, not inherited by the commands a run starts (-1 where it cannot
// be), one try at its lock, and its closing, which frees the lock.
std::intptr_t OpenLockFile(const std::filesystem::path& file);
enum class Tried { kLocked, kBusy, kFailed };
Tried TryLock(std::intptr_t handle);
void CloseLockFile(std::intptr_t handle);

}  // namespace kit

#endif  // LISTCHECK_KIT_LOCK_H_
