// The progress line of a long run, on standard error where that is a
// terminal: how many programs of how many have run, and the faults found
// so far. It appears only once a run has taken a second, and is wiped
// before the report, so a report in a file or a pipe is never touched.

#ifndef LISTCHECK_DEEP_PROGRESS_H_
#define LISTCHECK_DEEP_PROGRESS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace deep {

struct Progress {
  bool on = false;  // standard error is a terminal
  std::chrono::steady_clock::time_point start =
      std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown{};
  std::size_t width = 0;  // of the line on the screen, 0: none

  void Show(std::uint64_t done, std::uint64_t total, std::size_t faults);
  // A step that takes long by itself, at once: "a legkisebb program
  // keresése".
  void Say(const std::string& what);
  void Clear();
};

// A Progress that shows itself only where standard error is a terminal.
Progress ProgressOnTerminal();

}  // namespace deep

#endif  // LISTCHECK_DEEP_PROGRESS_H_
