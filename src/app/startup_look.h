#pragma once
// The look the program starts in, from [options] look and theme of the
// settings file: the user's look file, the program folder's "default.qvl",
// or a built-in look.

#include "app/shell_rules.h"

class CLook;

struct CStartupLook {
    CLookChoice choice = lookDark;
    // A chosen file that exists but is no look file (it was loaded all the
    // same: the look's defaults and the path); "" when none.
    CStr failedFile;
};

// Installs the look the settings name; the settings file is not changed.
CStartupLook installStartupLook(CLook* look, const CStr& settingsFile, const CStr& programFolder);
