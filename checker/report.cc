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

namespace {

// "A(z) " and the number, as every line about an axiom begins.
void WriteLineStart(std::int16_t number) {
  std::array<char, 8> digits;
  const char* const end =
      std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  console::Write(kLinePrefix);
  console::Write(std::string_view(digits.data(), end));
}

}  // namespace

void ReportAxiom(std::int16_t number, bool verdict) {
  WriteLineStart(number);
  console::Write(kLineMiddle);
  console::Write(TruthText[static_cast<std::size_t>(verdict)]);
  console::EndLine();
}

void ReportUnfinished(std::int16_t number, std::string_view reason) {
  WriteLineStart(number);
  console::Write(kUnfinishedMiddle);
  console::Write(reason);
  console::EndLine();
}

}  // namespace checker
