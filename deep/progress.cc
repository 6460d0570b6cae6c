/*
 * Keeps one status line on standard error and redraws it in place. Show and Say pass their text to
 * Replace, which starts it with a carriage return and records its width in columns. Clear needs
 * that width to blank the line, so it must run before other text goes to the terminal.
 */
#include "deep/progress.h"

#include <cstdio>
#include <string>

#include "model/picture.h"
#include "utf8/system.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace deep {
namespace {

constexpr auto kQuiet = std::chrono::seconds(1);         // before the first
constexpr auto kEvery = std::chrono::milliseconds(200);  // between lines

void Write(const std::string& text) { utf8::Write(stderr, text); }

// Puts `line` where the progress line was.
void Replace(Progress& progress, std::string line) {
  // Spaces, not an erase sequence: a console without them shows it alike.
  const std::size_t length = model::Columns(line);
  // A shorter line would leave the end of the old one standing: 32 columns after 40 get 8 spaces.
  if (length < progress.width)
    line += std::string(progress.width - length, ' ');
  progress.width = length;
  Write("\r" + line);
}

}  // namespace

Progress ProgressOnTerminal() {
  Progress progress;
#ifdef _WIN32
  progress.on = _isatty(_fileno(stderr)) != 0;
#else
  progress.on = isatty(STDERR_FILENO) == 1;
#endif
  return progress;
}

void Progress::Show(std::uint64_t done, std::uint64_t total,
                    std::size_t faults) {
  if (!on) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start < kQuiet || now - shown < kEvery) return;
  shown = now;
  std::string line = "listcheck-deep: " + std::to_string(done) + " / " +
                     std::to_string(total) + " program";
  if (faults > 0) line += ", " + std::to_string(faults) + " eltérés";
  Replace(*this, line);
}

void Progress::Say(const std::string& what) {
  if (!on) return;
  shown = std::chrono::steady_clock::now();
  Replace(*this, "listcheck-deep: " + what);
}

void Progress::Clear() {
  // Show and Say leave the width at 0 while `on` is false, so no test of `on` is needed.
  if (width == 0) return;
  Write("\r" + std::string(width, ' ') + "\r");
  width = 0;
}

}  // namespace deep
