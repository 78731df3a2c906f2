#pragma once
// Fresh folders for one download: a name no earlier run used, made new
// (never an existing folder someone else may have filled), removed with
// everything in it afterwards.

#include "framework/base/str.h"

// A new empty folder below the parent (which ends with a separator) named
// prefix + a unique suffix, ending with a separator; "" when none could be
// made.
CStr makeWorkFolder(const CStr& parent, const CStr& prefix);
// Deletes the folder's files and sub-folders, then the folder. Links are
// removed, never entered.
void removeFolderTree(const CStr& folder);
