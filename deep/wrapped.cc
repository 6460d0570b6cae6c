/*
 * Fills each line greedily with words split at single spaces; the last line is added after the
 * loop, so an empty text still gives `lead` and a line end.
 */
#include "deep/wrapped.h"

#include <algorithm>

#include "model/picture.h"

namespace deep {

std::string Wrapped(std::string_view text, std::string_view lead,
                    std::string_view indent) {
  constexpr std::size_t kWidth = 79;
  std::string out;
  std::string line(lead);
  bool empty = true;  // `line` holds no word yet
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // At 70 columns a word of 8 still fits (70 + 1 + 8 = 79); one of 9 starts a new line.
    if (empty) {
      empty = false;
    } else if (model::Columns(line) + 1 + model::Columns(word) > kWidth) {
      out += line + "\n";
      line = indent;
    } else {
      line += ' ';
    }
    line += word;
  }
  return out + line + "\n";
}

}  // namespace deep
