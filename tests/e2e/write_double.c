/* A stand-in for write(2), loaded with LD_PRELOAD into listcheck:
 *   WRITE_DOUBLE_MAX=N    each call takes at most N bytes, as a slow
 *                         terminal or a full pipe may
 *   WRITE_DOUBLE_LOG=FILE each call is noted as "fd asked last-byte-in-hex"
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*real_write)(int, const void*, size_t);
  if (real_write == NULL) {
    real_write =
        (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  }
  const char* log = getenv("WRITE_DOUBLE_LOG");
  if (log != NULL && count > 0) {
    char line[64];
    const int length = snprintf(line, sizeof line, "%d %zu %02x\n", fd, count,
                                ((const unsigned char*)bytes)[count - 1]);
    const int log_fd =
        open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log_fd >= 0) {
      (void)real_write(log_fd, line, (size_t)length);
      close(log_fd);
    }
  }
  const char* most = getenv("WRITE_DOUBLE_MAX");
  if (most != NULL && count > (size_t)atoi(most)) count = (size_t)atoi(most);
  return real_write(fd, bytes, count);
}
