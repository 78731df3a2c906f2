#pragma once
// Files and folders. Paths are ANSI with "\" separators. copyFile and
// fileMatchesFilter are portable; the rest is the Win32 layer
// (win/file_system.cpp).

#include <cstdint>

#include "str.h"
#include "str_list.h"

// True when the file name's upper-cased extension (dot included) is not
// empty and occurs anywhere in the upper-cased filter, e.g. ".WAV|.AIF";
// the empty filter matches every file. A substring test: ".AIF" matches
// ".AIFF".
bool fileMatchesFilter(const CStr& fileName, const CStr& filter);
// The same for a bare name of length bytes as a listing hands it over,
// with the filter upper-cased already: nothing is allocated.
bool nameMatchesUpperFilter(const char* name, int length, const char* upperFilter);

// Copies the source's bytes into a new or truncated target in 64 KB
// pieces; false when either file cannot be opened or a read or write
// failed on the way: a target the copy made is then removed (one that was
// there before holds what got through).
bool copyFile(const CStr& source, const CStr& target);

bool fileExists(const CStr& path);  // a file or a folder
bool isDirectory(const CStr& path);
bool isRemovableDrive(const CStr& path);
// True for a path that leads elsewhere: a junction or symbolic link (a
// reparse point; natively a symbolic link). A walk that follows one may
// come back to a folder it is still inside (see CFolderVisits).
bool isLinkedPath(const CStr& path);
// One entry of a folder as the listing meets it. The name (zero-terminated
// at length, in the ANSI file functions' code page) is valid during the
// visit only.
struct CFolderEntry {
    const char* name;
    int length;
    bool isFolder;
    bool isLink;  // a junction or symbolic link (see isLinkedPath)
    // The file system's id of the entry itself on its folder's volume (a
    // link's own, not its target's); 0 when the listing gives none.
    uint64_t fileId;
};
typedef bool (*CFolderVisitor)(void* context, const CFolderEntry& entry);
// Visits the folder's entries (folder ends with "\") in the file system's
// order, skipping "." "..", and hidden entries, until the visitor returns
// false. False when the folder cannot be listed. Names are copied only by
// a visitor that keeps them.
bool walkFolder(const CStr& folder, CFolderVisitor visit, void* context);
template <class F>
bool walkFolder(const CStr& folder, F visit) {
    return walkFolder(
        folder, [](void* c, const CFolderEntry& e) { return (*static_cast<F*>(c))(e); }, &visit);
}
// Adds the bare names of the folder's entries (folder ends with "\"),
// skipping "." "..", and hidden entries; files only when they match the
// filter; sub-folders only when they (or a folder below) hold a matching
// file if onlyFoldersWithFiles is set. Neither list is emptied first.
void listFolder(const CStr& folder, const CStr& filter, CStrList* folders, CStrList* files,
                bool onlyFoldersWithFiles);
// The folder ending in its separator: as it is when it ends in "\\" or "/";
// else "\\" added, or "/" for a folder written with forward slashes only
// (the native builds' paths).
CStr pathAddSeparator(const CStr& folder);
// Deeper than any library or plug-in folder goes: a walk down a folder tree
// ends here, whatever links it meets.
constexpr int kMaxFolderWalkDepth = 64;
// Sets *found when the folder or any folder below it holds a matching file;
// does nothing when *found is already set. Links are followed, each folder
// is entered once (CFolderVisits) and the walk ends kMaxFolderWalkDepth
// folders down, so a link back up the tree cannot make it endless.
void folderContainsFiles(const CStr& folder, const CStr& filter, bool* found);
// True for a folder without visible files (sub-folders do not count) and
// for a path that is not a folder.
bool isFolderEmpty(const CStr& path);
bool makeFolder(const CStr& path);  // one level; the parent must exist
// The absolute form of a path with "." and ".." resolved and, for an
// existing path, its long names (no 8.3 short forms), so that two names of
// one file compare equal; the path itself when it cannot be resolved.
CStr canonicalPath(const CStr& path);
// Puts a copy of the source in place of the target atomically: the copy is
// made beside the target and moved over it, so a failed copy leaves the
// old target as it was.
bool replaceFile(const CStr& source, const CStr& target);
bool deleteFile(const CStr& path);
// Moves a file over another in one step (the target is replaced or left
// as it was); written through to the disk. Both builds have it.
bool moveFileReplacing(const CStr& source, const CStr& target);
CStr tempFolder();     // with its trailing "\"; "" on failure
CStr desktopFolder();  // "" on failure
CStr programFolder();  // the folder of the running program
CStr defaultDrive();   // "c:"
// "Desktop" and the desktop folder, then "X:" to both lists for every
// logical drive from A to Z.
void listRoots(CStrList* names, CStrList* paths);
