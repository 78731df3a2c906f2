#pragma once
// The two string helpers that need the operating system.

#include "str.h"

// Modal system message box: empty caption, one OK button, no owner.
void showMessage(const CStr& text);
// Full file name of the running program.
CStr programPath();
