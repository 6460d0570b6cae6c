// What the precompiled entry headers are built with (listcheck_entry_headers).
#include "serve/entry_headers.h"
