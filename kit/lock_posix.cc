/*
 * Makes the tree's lock from flock on an open descriptor, without blocking, so the waiting stays
 * with the caller.
 */
#include "kit/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace kit {

std::intptr_t OpenLockFile(const std::filesystem::path& file) {
  return open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

Tried TryLock(std::intptr_t handle) {
  if (flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0) {
    return Tried::kLocked;
  }
  // A try interrupted by a signal counts as busy, so LockTree tries again.
  return errno == EWOULDBLOCK || errno == EINTR ? Tried::kBusy : Tried::kFailed;
}

void CloseLockFile(std::intptr_t handle) { close(static_cast<int>(handle)); }

}  // namespace kit
