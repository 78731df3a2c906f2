#pragma once
// The plug-in folders: the settings section "VSTFolders", one line a
// folder ("folder=name"; only the folder counts here), and the searches
// that find a library in them.

#include "framework/base/str.h"
#include "framework/base/str_list.h"

extern const char* const pluginFolderSection;  // "VSTFolders"

class CProject;

// The folders of the section in list order.
void readPluginFolders(CStrList* folders);
// The folders a plug-in of the project loads from: those of the section, or
// for a root that reads no settings (the preview loader's) those handed to
// it, without touching the settings file.
void pluginFoldersOf(const CProject* project, CStrList* folders);

// Recursive search of a folder tree for the file name: files of a folder
// first (compared upper-cased), then its sub-folders depth first in
// listing order. On a hit name becomes the folder's path and the name (in
// the name's own letter case) and found is set; nothing happens when found
// is already set. Junctions and symbolic links are followed, each folder
// searched once (one may lead back up the tree); folders 64 levels down are
// not entered.
void findFileInFolderTree(CStr& name, CStr folder, bool& found);

// The file name searched in each folder in list order: the first hit, or "".
CStr findInPluginFolders(const CStr& fileName, const CStrList& folders);

// True when the path lies inside one of the folders, both compared in
// their canonical forms (so "..", short names and relative parts cannot
// lead out of a folder).
bool liesInPluginFolder(const CStr& path, const CStrList& folders);
