#pragma once
// The prompt for the SoundCloud access code: a masked field, so the code is
// neither shown nor copied; the program keeps it only until it is handed
// to the add-on.

#include "framework/base/str.h"

class CWindow;

// "Enter SoundCloud access code", modal on the owner: the typed text after
// OK, "" after Cancel.
CStr askAccessCode(CWindow* owner);
