#include "serve/platform.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX

namespace serve {

void PrepareServing() {
  // A judge gone mid-reply must not end the server by a signal it would
  // then report.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
}

}  // namespace serve
