/*
 * Makes the tree's lock from a LockFileEx lock on one byte, without blocking, so the waiting stays
 * with the caller.
 */
#include "kit/lock.h"

#include <windows.h>

namespace kit {

// Opened with full sharing, so a second run can open the file too and waits at the lock.
std::intptr_t OpenLockFile(const std::filesystem::path& file) {
  // Not inherited: with no security attributes, the handle cannot be.
  const HANDLE opened =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return opened == INVALID_HANDLE_VALUE
             ? -1
             : reinterpret_cast<std::intptr_t>(opened);
}

Tried TryLock(std::intptr_t handle) {
  // Zeroed, it puts the locked byte at offset 0, which need not exist: the file can stay empty.
  OVERLAPPED at{};
  if (LockFileEx(reinterpret_cast<HANDLE>(handle),
                 LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &at) != FALSE) {
    return Tried::kLocked;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? Tried::kBusy : Tried::kFailed;
}

void CloseLockFile(std::intptr_t handle) {
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace kit
