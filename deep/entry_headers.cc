// What the precompiled entry headers are built with (CMakeLists.txt).
#include "deep/entry_headers.h"
