/*
 * Helpers for the callers of RunCommand: they judge its result, read files, turn a deadline into a
 * limit and shorten output.
 */
#include "kit/run.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kit {

bool Succeeded(const Ran& ran) {
  return ran.started && !ran.timed_out && ran.status == 0;
}

std::string WholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

int Remaining(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Less than a millisecond left truncates to 0 and a past deadline is negative: both give 1.
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

std::string LastLines(const std::string& output, std::size_t lines) {
  std::size_t start = output.size();
  while (lines > 0 && start > 0) {
    start = output.rfind('\n', start - 1);
    if (start == std::string::npos) return output;
    // The newline that ends the output begins no line, so it is not counted: for "a\nb\n" and 1
    // line, start goes 4, 3, 1, giving "b\n".
    if (start + 1 < output.size()) --lines;
  }
  return output.substr(start == 0 ? 0 : start + 1);
}

}  // namespace kit
