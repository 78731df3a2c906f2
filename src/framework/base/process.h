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
// Starts the program (a full path) without a console window of its own,
// as runProcess does, and waits for it at most timeoutMs. A program still
// running then is ended. cancel (may be null) is polled while waiting:
// set, the program is ended as at a time-out.
enum CProcessEnd { kProcessExited, kProcessNotStarted, kProcessTimedOut, kProcessCancelled };
struct CProcessResult {
    int32_t end = kProcessNotStarted;
    uint32_t exitCode = 0;  // when it exited
    uint32_t error = 0;     // the system's error code when it did not start
};
CProcessResult runProcessAndWait(const CStr& program, const CStrList& args, uint32_t timeoutMs,
                                 const volatile int32_t* cancel);
// Opens a document or web address with the shell's "open" verb; returns
// the shell's result code (above 32 on success).
int shellOpen(const CStr& pathOrAddress);
