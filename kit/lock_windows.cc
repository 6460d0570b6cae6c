#include "kit/lock.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "utf8/system.h"

namespace kit {

void TreeLock::Unlock() {
  if (handle < 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle));  // frees the lock
  handle = -1;
}

bool LockTree(const std::filesystem::path& build,
              std::chrono::steady_clock::time_point deadline, TreeLock& lock) {
  lock.Unlock();
  std::error_code error;
  std::filesystem::create_directories(build, error);
  // Not inherited: a command the run starts must not keep it after the run.
  const HANDLE file = CreateFileW(
      (build / "listcheck.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool said = false;
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   1, 0, &at) != FALSE) {
      break;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION ||
        std::chrono::steady_clock::now() >= deadline) {
      CloseHandle(file);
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
  lock.handle = reinterpret_cast<std::intptr_t>(file);
  return true;
}

}  // namespace kit
