#pragma once
// The recent-project list and the last-project entry of the settings file
// ([recent] "0".."19", [last] "project").

#include "framework/base/str.h"

class CIniFile;
class CStrList;

typedef bool (*CPathExistsFn)(const CStr& path);

constexpr int kRecentKeysRead = 20;
// The File menu shows this many of them.
constexpr int kRecentInMenu = 8;

// Empty path: fills the list from [recent] (existing files, key order).
// Else, when the file exists: [last] "project" = path; the list becomes
// path followed by the stored entries that exist and differ from path
// (compared without regard to case), in key order; [recent] is rewritten
// from the list.
void updateRecentList(CIniFile* ini, CStrList* list, const CStr& path, CPathExistsFn exists);
