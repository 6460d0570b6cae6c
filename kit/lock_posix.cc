#include "kit/lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "utf8/system.h"

namespace kit {

void TreeLock::Unlock() {
  if (handle < 0) return;
  close(static_cast<int>(handle));  // frees the lock
  handle = -1;
}

bool LockTree(const std::filesystem::path& build,
              std::chrono::steady_clock::time_point deadline, TreeLock& lock) {
  lock.Unlock();
  std::error_code error;
  std::filesystem::create_directories(build, error);
  // Not inherited: a command the run starts must not keep it after the run.
  const int fd = open((build / "listcheck.lock").c_str(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool said = false;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) ||
        std::chrono::steady_clock::now() >= deadline) {
      close(fd);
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
  lock.handle = fd;
  return true;
}

}  // namespace kit
