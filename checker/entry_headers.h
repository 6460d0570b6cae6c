// The headers of the bench's entry file that do not depend on the list
// type. A grading compiles them once, as a precompiled header, for all the
// folders it builds (listcheck_entry_headers).

#ifndef LISTCHECK_CHECKER_ENTRY_HEADERS_H_
#define LISTCHECK_CHECKER_ENTRY_HEADERS_H_

#include <array>
#include <cstdint>

#include "checker/arguments.h"
#include "checker/checks.h"
#include "checker/out_of_memory.h"
#include "checker/report.h"
#include "checker/texts.h"
#include "checker/unfinished.h"
#include "console/console.h"
#include "undertest/list_concept.h"

#endif  // LISTCHECK_CHECKER_ENTRY_HEADERS_H_
