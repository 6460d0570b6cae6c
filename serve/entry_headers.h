// The headers of the server's entry file that do not depend on the list
// type. A grading compiles them once, as a precompiled header, for all the
// folders it builds (listcheck_entry_headers).

#ifndef LISTCHECK_SERVE_ENTRY_HEADERS_H_
#define LISTCHECK_SERVE_ENTRY_HEADERS_H_

#include <array>
#include <cstdint>
#include <optional>

#include "serve/observe.h"
#include "serve/serve.h"
#include "undertest/list_concept.h"

#endif  // LISTCHECK_SERVE_ENTRY_HEADERS_H_
