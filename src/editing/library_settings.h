#pragma once
// Settings helpers many panels share: the library folder lists (a section
// of the settings file per category: folder path = display name), the
// recent lists (keys "0" to "16", newest first) and one-call access to a
// single value. Every call opens, changes and writes the settings file
// anew (engine/settings_file.h names it).

#include <cstdint>

#include "framework/base/str.h"

enum CLibraryCategory : int32_t {
    kLibraryProjects = 11,
    kLibrarySamples = 12,
    kLibraryPlugins = 13,
    kLibraryPresets = 20,
    kLibraryClips = 21,
};

// "Projects", "Samples", "Plugins", "Presets", "Clips"; "" for other codes.
CStr libraryCategoryName(int32_t category);
// "ProjectFolders", "SampleFolders", "VSTFolders", "PresetFolders",
// "ClipFolders"; "" for other codes.
CStr libraryFolderSection(int32_t category);

void writeSetting(const CStr& section, const CStr& key, const CStr& text);
void writeSettingInt(const CStr& section, const CStr& key, int32_t value);
void deleteSetting(const CStr& section, const CStr& key);
// The default when the key is missing or its text is no number.
int32_t readSettingInt(const CStr& section, const CStr& key, int32_t def);

// Lists a folder (or renames a listed one) in the category's section; a
// path of any legal letters reads back whole (engine/project_options.h).
void addLibraryFolder(int32_t category, const CStr& folder, const CStr& displayName);
void renameLibraryFolder(int32_t category, const CStr& folder, const CStr& displayName);
// Drops every line naming the folder (compared without regard to case);
// the section goes when no line remains.
void removeLibraryFolder(int32_t category, const CStr& folder);
// True when "VSTFolders" holds a non-empty line.
bool hasVstFolders();

// Puts the item's file name at the top of a recent list, dropping an equal
// entry (compared exactly) and everything past the limit (keys 0 to
// limit - 1; 17 unless the caller's list is shorter).
void addRecentItem(const CStr& section, const CStr& item, int limit = 17);
