// The headers of the deep check's entry file that do not depend on the list
// type. A grading compiles them once, as a precompiled header, for all the
// folders it builds (listcheck_entry_headers).

#ifndef LISTCHECK_DEEP_ENTRY_HEADERS_H_
#define LISTCHECK_DEEP_ENTRY_HEADERS_H_

#include <cstddef>
#include <optional>

#include "deep/command.h"
#include "deep/names.h"
#include "deep/run.h"
#include "deep/serve.h"
#include "undertest/list_concept.h"

#endif  // LISTCHECK_DEEP_ENTRY_HEADERS_H_
