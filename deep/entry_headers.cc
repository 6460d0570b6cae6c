// What the precompiled entry headers are built with (listcheck_entry_headers).
#include "deep/entry_headers.h"
