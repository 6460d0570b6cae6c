// LISTCHECK_SANITIZED: defined where the program is built with the
// sanitizers (-DLISTCHECK_SANITIZE=ON), as the list type's code is then.

#ifndef LISTCHECK_UNDERTEST_SANITIZERS_H_
#define LISTCHECK_UNDERTEST_SANITIZERS_H_

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LISTCHECK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(LISTCHECK_SANITIZED)
#define LISTCHECK_SANITIZED 1
#endif

#endif  // LISTCHECK_UNDERTEST_SANITIZERS_H_
