#pragma once
// Where the engine reads and writes its settings: "tonavoQV.ini" in the
// program folder. Tests and tools may name another file.

#include "framework/base/str.h"

CStr settingsFilePath();
// "" restores the default.
void setSettingsFilePath(const CStr& path);
