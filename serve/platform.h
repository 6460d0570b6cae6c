// What the server sets up in its own process before it serves, on POSIX
// and on Windows.

#ifndef LISTCHECK_SERVE_PLATFORM_H_
#define LISTCHECK_SERVE_PLATFORM_H_

namespace serve {

// Makes a crash of the list type end the process at once, with nothing
// that waits for a person.
void PrepareServing();

}  // namespace serve

#endif  // LISTCHECK_SERVE_PLATFORM_H_
