// What the precompiled entry headers are built with (listcheck_entry_headers).
#include "checker/entry_headers.h"
