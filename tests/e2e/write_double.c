/* A stand-in for write(2) and open(2), loaded with LD_PRELOAD into
 * listcheck:
 *   WRITE_DOUBLE_MAX=N    each write takes at most N bytes, as a slow
 *                         terminal or a full pipe may
 *   WRITE_DOUBLE_LOG=FILE each write is noted as "fd asked last-byte-in-hex"
 *   OPEN_DOUBLE_LOG=FILE  each open is noted as the path it opens
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static ssize_t real_write(int fd, const void* bytes, size_t count) {
  static ssize_t (*real)(int, const void*, size_t);
  if (real == NULL)
    real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  return real(fd, bytes, count);
}

static int real_open(const char* path, int flags, mode_t mode) {
  static int (*real)(const char*, int, ...);
  if (real == NULL)
    real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
  return real(path, flags, mode);
}

/* Appends `line` to the file that the environment variable `log` names. */
static void note(const char* log, const char* line, size_t length) {
  const char* path = getenv(log);
  if (path == NULL) return;
  const int log_fd =
      real_open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (log_fd >= 0) {
    (void)real_write(log_fd, line, length);
    close(log_fd);
  }
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (count > 0) {
    char line[64];
    const int length = snprintf(line, sizeof line, "%d %zu %02x\n", fd, count,
                                ((const unsigned char*)bytes)[count - 1]);
    note("WRITE_DOUBLE_LOG", line, (size_t)length);
  }
  const char* most = getenv("WRITE_DOUBLE_MAX");
  if (most != NULL && count > (size_t)atoi(most)) count = (size_t)atoi(most);
  return real_write(fd, bytes, count);
}

static int noted_open(const char* path, int flags, va_list rest) {
  const mode_t mode = (flags & O_CREAT) != 0 ? va_arg(rest, mode_t) : 0;
  char line[4096];
  const int length = snprintf(line, sizeof line, "%s\n", path);
  if (length > 0 && (size_t)length < sizeof line) {
    note("OPEN_DOUBLE_LOG", line, (size_t)length);
  }
  return real_open(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = noted_open(path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = noted_open(path, flags, rest);
  va_end(rest);
  return fd;
}
