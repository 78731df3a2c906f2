#pragma once
// How the category tree's branches fill when they are first expanded:
// folders listed from disk, the library folder sections of the settings
// file, the drives, the built-in components and the favourites.

#include <cstdint>

#include "framework/base/str.h"

class CBrowserNode;
class CStrList;

// Lists one folder under the node: its sub-folders (kind folderKind, the
// node's filter and options copied, expandable), then its files that pass
// the filter (kind fileKind, not expandable), each group in
// case-insensitive order: of a big folder's files the first
// kFilesShownAtOnce, the rest left pending. Without showExtensions a file
// shows its name without extension; its path keeps the real name.
void fillFolderNode(CBrowserNode* node, const CStr& folder, int32_t folderKind, int32_t fileKind);

// A folder's files beyond this many are added by fillPendingFiles, a share
// at each GUI idle: a folder of 10,000 files opens without waiting for
// 10,000 nodes.
constexpr int kFilesShownAtOnce = 1000;
// Adds up to most of the node's pending files; false when none are left.
bool fillPendingFiles(CBrowserNode* node, int most);
// The same for every node below, most files in all taken from *budget;
// false when no node below has files left.
class CTreeNode;
bool fillPendingFilesBelow(CTreeNode* node, int* budget);

// A folder section's lines (folder path "=" display name): a single line
// lists its folder's content directly under the node, more lines give one
// folder child each, named after "=". Lines without "=" are skipped.
void fillFromFolderLines(CBrowserNode* node, const CStrList& lines, int32_t folderKind, int32_t fileKind);
// The same from parallel name and folder lists (readLibraryFolders).
void fillFromFolderList(CBrowserNode* node, const CStrList& names, const CStrList& folders, int32_t folderKind,
                        int32_t fileKind);

// The nine built-in components, kind 18, path = their name.
void addBuiltInDevices(CBrowserNode* node);
constexpr int kBuiltInDeviceCount = 9;
extern const char* const kBuiltInDevices[kBuiltInDeviceCount];

enum CBrowserFillResult {
    kFillDone,
    // "Plugins" stayed empty and no plug-in folder is set: the plug-in
    // folder setup should open.
    kFillAskVstSetup,
    // Not a kind filled here (the audio pool): the panel's own.
    kFillNotHandled,
};
// Fills a node that was just expanded and has no children, by its kind,
// reading the settings file and the disk; nothing for a node that is
// collapsed or already has children.
CBrowserFillResult fillBrowserNode(CBrowserNode* node);
