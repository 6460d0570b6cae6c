/*
 * Looks up each argument with stat until one is a directory.
 */
#include "checker/arguments.h"

#include <sys/stat.h>

namespace checker {

bool NamesAFolder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    struct stat status {};
    // A symbolic link to a folder counts too, since stat follows links.
    if (stat(argv[i], &status) == 0 && S_ISDIR(status.st_mode)) return true;
  }
  return false;
}

}  // namespace checker
