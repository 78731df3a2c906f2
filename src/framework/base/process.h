#pragma once
// Starting programs and opening documents. The command line is built by
// the rules Windows programs use to split it (CommandLineToArgvW), so an
// argument with blanks, quotes or backslashes arrives as one argument.

#include "str.h"
#include "str_list.h"

// One argument in command-line form: as it is when it needs no quotes,
// else in quotes with backslashes before a quote (and at the end) doubled
// and quotes escaped.
CStr quoteArgument(const CStr& arg);
// The quoted program followed by each quoted argument, blank-separated.
CStr buildCommandLine(const CStr& program, const CStrList& args);

// Starts the program (a full path) with the arguments as a new process:
// no inherited handles, the caller's environment and folder; does not
// wait. False when the process could not be started.
bool runProcess(const CStr& program, const CStrList& args);
// Opens a document or web address with the shell's "open" verb; returns
// the shell's result code (above 32 on success).
int shellOpen(const CStr& pathOrAddress);
