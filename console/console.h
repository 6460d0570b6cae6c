// The text console: everything the program knows of the terminal.
//
// The console is the process's controlling terminal, whatever standard input
// and output are: the screen is drawn there and the key is read from there.
// When standard output is not that terminal, it also receives the plain
// report: the same text in UTF-8, lines ended by "\n", no control sequences.
// Without a controlling terminal (a service, a CI job) only the plain report
// is written, to standard output, and the key is one byte of standard input.
//
// Assumptions about the terminal, safe for every terminal in use today: it
// understands the VT100/ECMA-48 sequences CUP (cursor home) and ED (erase in
// display), wraps after its last column and scrolls at its bottom line by
// itself, and shows UTF-8. Nothing else is asked of it: no colours, no
// alternate screen, no mouse or key reports, so the report stays on screen
// when the program ends.
//
// Text is given in code page 852 and converted on the way out. Errors of
// the console are not reported and never stop the program; SIGPIPE is
// ignored from the first call on.

#ifndef LISTCHECK_CONSOLE_CONSOLE_H_
#define LISTCHECK_CONSOLE_CONSOLE_H_

#include <string_view>

namespace console {

// Clears the visible window in its current colours and puts the cursor at
// its top-left corner.
void ClearWindow();

// Writes code page 852 `text` at the cursor.
void Write(std::string_view text);

// Ends the line: the cursor goes to the first column of the next line, and
// what was written so far is sent out.
void EndLine();

// Waits for one key press, read without echo and without waiting for Enter;
// all the bytes of that key are consumed. Ctrl+C, Ctrl+Z and Ctrl+\ are keys
// like any other. The terminal's modes are restored afterwards, and also when
// SIGINT, SIGTERM, SIGHUP or SIGQUIT end the program during the wait.
void WaitForKey();

// Writes code page 852 `line` and a line end to standard error.
void WriteErrorLine(std::string_view line);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_CONSOLE_H_
