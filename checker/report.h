// The report on the console: the centred title and one line per axiom.

#ifndef LISTCHECK_CHECKER_REPORT_H_
#define LISTCHECK_CHECKER_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace checker {

// Returns how many spaces put a text of `length` characters right-aligned in
// a field of 40 + length / 2 characters, which centres it on an 80-column
// line; none when the text is longer than its field.
constexpr std::size_t TitleIndent(std::size_t length) {
  const std::size_t field = 40 + length / 2;
  return field > length ? field - length : 0;
}

// Clears the console window, writes `text` (code page 852) centred as
// TitleIndent says, ends the line and writes one empty line.
void ShowTitle(std::string_view text);

// Writes "A(z) <number>. axióma teljesül? = " and "Igaz" or "Hamis", and ends
// the line.
void ReportAxiom(std::int16_t number, bool verdict);

// Writes "A(z) <number>. axióma ellenőrzése nem fejeződött be: " and
// `reason` (code page 852), and ends the line. Safe in a signal handler: it
// allocates nothing, and the console writes with write(2).
void ReportUnfinished(std::int16_t number, std::string_view reason);

}  // namespace checker

#endif  // LISTCHECK_CHECKER_REPORT_H_
