// listcheck-deep: checks the list type under test far deeper than the four
// axioms. It runs seeded random programs of list operations on the list
// type and on the reference model side by side, and compares every answer,
// the error flag after every step and, where the list type has the record
// fields of the data model, its links. The list type runs only in a fenced
// server process (isolation.h), so that a crash or a step that does not
// return is a difference too, and nothing it does reaches the judging. On
// the first difference it shrinks the program and prints it with the rule
// it breaks, the list drawn and a C++ fragment that replays it; it goes on
// to find up to three distinct faults (search.h). A replay program and a
// file of the failing programs are written on request.
//
//   listcheck-deep [--seed N] [--programs N] [--timeout SECONDS]
//                  [--replay FILE.cpp] [--failures FILE]
//                  [--server PROGRAM] [--result FILE] [--help]
//
// Exit status: 0 when every program agrees, 1 on a difference, 2 on a wrong
// command line or a file it cannot read or write. The same seed and count
// give the same run.

#include "deep/command.h"

int main(int argc, char** argv) { return deep::RunCommand(argc, argv); }
