#include "checker/report.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "checker/texts.h"
#include "console/console.h"

namespace checker {

void ShowTitle(std::string_view text) {
  static constexpr std::string_view kSpaces = "                ";
  console::ClearWindow();
  for (std::size_t indent = TitleIndent(text.size()); indent > 0;) {
    const std::size_t chunk = std::min(indent, kSpaces.size());
    console::Write(std::string_view(kSpaces.data(), chunk));
    indent -= chunk;
  }
  console::Write(text);
  console::EndLine();
  console::EndLine();
}

void ReportAxiom(std::int16_t number, bool verdict) {
  std::array<char, 8> digits;
  const char* const end =
      std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  console::Write(kLinePrefix);
  console::Write(std::string_view(digits.data(), end));
  console::Write(kLineMiddle);
  console::Write(TruthText[static_cast<std::size_t>(verdict)]);
  console::EndLine();
}

}  // namespace checker
