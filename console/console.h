// The text console: everything the program knows of the terminal.
//
// The console is the process's own terminal, whatever standard input and
// output are: the controlling terminal on POSIX (console_posix.cc), the
// process's console, CONIN$ and CONOUT$, on Windows (console_windows.cc).
// The screen is drawn there and the key is read from there. When standard
// output is not the console, it also receives the plain report: the same
// text in UTF-8, lines ended by "\n", no control sequences. Without a
// controlling terminal, a terminal on standard output is the screen and one
// on standard input is where the key is read (POSIX). Without any (a
// service, a CI job, a console window nobody can see or reach) only the
// plain report is written, to standard output, and the key is one byte of
// standard input.
//
// Text is given in code page 852 and converted on the way out. The
// console's own wrapping and scrolling apply. Errors of the console are not
// reported and never stop the program.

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
// all of that key is consumed, and whatever follows it closely (the rest
// of a paste, also one that arrives in chunks, a held key's repeats) is
// discarded. Modifier and lock keys
// alone, key releases, mouse actions and window changes do not count;
// Ctrl+C is a key like any other. The console's modes are restored
// afterwards, and also when the program is ended from outside during the
// wait.
void WaitForKey();

// Puts the console's modes back as the program found them, for a program
// that ends without the key wait (out of memory, a check that never
// ended). Safe to call from a signal handler, and more than once.
void Restore();

// Writes code page 852 `line` and a line end to standard error.
void WriteErrorLine(std::string_view line);

}  // namespace console

#endif  // LISTCHECK_CONSOLE_CONSOLE_H_
