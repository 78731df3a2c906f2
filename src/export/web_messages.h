#pragma once
// How the web services ask and tell the user: the toolkit's message box,
// which tests replace to record and answer.

#include "framework/base/str.h"

class CWindow;

// buttons and result as messageBox: 1 OK, 2 Cancel, 4 Yes, 8 No.
extern int (*webMessageBox)(CWindow* owner, CStr title, CStr text, int buttons);
