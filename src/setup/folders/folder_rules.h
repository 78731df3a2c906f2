#pragma once
// The Project and Browser pages' rules: the project's audio folder (what
// the field shows, the name "Create" proposes and which names it takes),
// the temporary audio folder and the library folder lists by the Browser
// page's category positions.

#include <cstdint>

#include "framework/base/str.h"

class CStrList;

// "Project not saved" without a path.
CStr projectLocationText(const CStr& projectPath);
// The audio folder field: the full path when the name is set and the
// project file exists, else the bare name.
CStr audioFolderText(const CStr& projectPath, const CStr& folderName, bool projectFileExists);
// c:\songs\demo.qv proposes demo_audio.
CStr proposedAudioFolderName(const CStr& projectPath);
// A typed audio folder name is joined to the project's folder: only one
// plain folder name is taken (no separator, drive, "..", wildcard or
// device name), with the blanks around it dropped.
bool isAudioFolderNameAllowed(const CStr& name);
extern const char* const audioFolderNameRefusedText;

// The temporary audio folder field takes an empty text or an existing folder.
bool isTempFolderAllowed(const CStr& text);

// The category list of the Browser page: "Projects", "Plugins", "Presets",
// "Loops & clips", "Samples" for the categories 11, 13, 20, 21, 12.
constexpr int kBrowserCategories = 5;
const char* browserCategoryName(int position);
int32_t browserCategoryCode(int position);  // 0 outside 0..4
// The folders of the category's section in case-insensitive order of its
// lines; lines without "=" give no row.
void libraryFolderRows(int32_t category, CStrList* rows);
// The last part of a folder path, its own name ("C:\Music\Loops\" gives Loops).
CStr folderOwnName(const CStr& folder);
