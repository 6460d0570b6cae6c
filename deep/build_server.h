// The server for the list type in a folder, built from the kit (kit/) in a
// cache of this user's: below $XDG_CACHE_HOME or ~/.cache on POSIX,
// %LOCALAPPDATA% on Windows. The parts that do not depend on the list type
// are built once for every folder; a folder's own tree is kept, so that a
// second run on an unchanged folder only asks the build tool whether
// anything changed.

#ifndef LISTCHECK_DEEP_BUILD_SERVER_H_
#define LISTCHECK_DEEP_BUILD_SERVER_H_

#include <string>

#include "deep/progress.h"

namespace deep {

struct BuiltServer {
  std::string server;  // the server's program; "" when it was not built
  std::string words;   // why not, in one line
  std::string log;     // and the end of the build's output
};

// Builds the server for the list type in `folder`, with the sanitizers
// where `sanitize`, its header and namespace the ones named ("": the
// folder's settings file's, or those found), saying so on `progress`.
BuiltServer BuildServer(const std::string& folder, bool sanitize,
                        const std::string& header,
                        const std::string& list_namespace, Progress& progress);

}  // namespace deep

#endif  // LISTCHECK_DEEP_BUILD_SERVER_H_
