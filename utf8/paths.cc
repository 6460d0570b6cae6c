/*
 * Carries the bytes through std::u8string, which std::filesystem takes and gives as UTF-8
 * everywhere.
 */
#include "utf8/paths.h"

namespace utf8 {

std::filesystem::path Path(std::string_view text) {
  return {std::u8string(text.begin(), text.end())};
}

std::string Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace utf8
