#pragma once
// Checks of paths that come from files (project files name their audio
// folder): what may be joined to a folder, and whether a path stays inside.

#include "framework/base/str.h"

// One folder name: not empty, no separator ("\" or "/"), no drive or
// colon, not "." or "..", no control characters, wildcards or other
// characters a name cannot hold, not a device name ("CON", "lpt1.txt").
bool isPlainFolderName(const CStr& name);
// True when path lies strictly inside folder (compared upper-cased) and
// none of its parts below the folder is "." or ".." or holds a colon.
bool liesUnder(const CStr& folder, const CStr& path);
