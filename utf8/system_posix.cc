/*
 * Passes arguments, variables and output through byte for byte, taking them as UTF-8 already.
 */
#include "utf8/system.h"

#include <cstdlib>

namespace utf8 {

std::vector<std::string> Arguments(int argc, char** argv) {
  return {argv, argv + argc};
}

std::optional<std::string> GetVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

// The final 0 makes setenv keep a value already there, even an empty one.
void SetVariableUnlessSet(const char* name, const std::string& value) {
  ::setenv(name, value.c_str(), 0);
}

void Write(std::FILE* stream, std::string_view text) {
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stream));
  static_cast<void>(std::fflush(stream));
}

}  // namespace utf8
