/*
 * Polls the platform's single try at a tree's lock until it succeeds, fails or the deadline
 * passes, and hands the open handle to the TreeLock only on success.
 */
#include "kit/lock.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "utf8/system.h"

namespace kit {

void TreeLock::Unlock() {
  if (handle < 0) return;
  CloseLockFile(handle);
  handle = -1;
}

bool LockTree(const std::filesystem::path& build,
              std::chrono::steady_clock::time_point deadline, TreeLock& lock) {
  // Without this, a lock already held here would lose its handle below and stay held.
  lock.Unlock();
  std::error_code error;
  std::filesystem::create_directories(build, error);
  const std::intptr_t handle = OpenLockFile(build / "listcheck.lock");
  if (handle < 0) return false;
  bool said = false;
  for (Tried tried; (tried = TryLock(handle)) != Tried::kLocked;) {
    // Checked after a try, so a deadline already past still gets one.
    if (tried == Tried::kFailed ||
        std::chrono::steady_clock::now() >= deadline) {
      CloseLockFile(handle);
      return false;
    }
    if (!said) {
      utf8::Write(stderr,
                  "listcheck: egy másik futás fordítja ugyanezt, ez "
                  "megvárja.\n");
      said = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  lock.handle = handle;
  return true;
}

}  // namespace kit
