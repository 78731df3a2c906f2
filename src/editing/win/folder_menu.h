#pragma once
// Menus of files on disk: a folder's sub-folders that hold a matching file
// somewhere below become sub-menus (titled with the folder's own name,
// named with its path, listed when they first open), its matching files
// items (the file name without extension as text, the full path as name).
// Sub-menus and items carry the menu's tag down, so a choice knows what the
// top menu was opened for. The plug-in menus list every folder of the
// settings section "VSTFolders". Windows build only.

#include <functional>

#include "framework/base/str.h"
#include "framework/gui/delegate.h"

class CMenu;
class CWindow;

struct CFolderMenuKind {
    CStr extension;                                      // ".dll", ".qvt"
    std::function<CDelegate*()> click;                    // each file item's
    std::function<CDelegateOf<void(CWindow*)>*()> open;   // each sub-menu's
    bool sorted = true;                                   // else as listed
    // The plug-in folders of the settings by name (case-insensitively),
    // else in the order they were added.
    bool sortFolders = false;
};

// One folder (ending in a path separator) into the menu.
void addFolderMenu(CMenu* menu, const CStr& folder, const CFolderMenuKind& kind);
// A folder sub-menu's opening: listed the first time only (its name is
// the folder), so it shows the same again.
void fillFolderMenu(CMenu* submenu, const CFolderMenuKind& kind);
// Every plug-in folder of the settings into the menu, in the kind's order.
void addPluginFolderMenus(CMenu* menu, const CFolderMenuKind& kind);

// A sub-menu "Recent" with one item per value of the settings section
// (text: the value without extension, name: the value, the menu's tag);
// null, and nothing added, when the section is empty.
CMenu* addRecentMenu(CMenu* menu, const CStr& section, const std::function<CDelegate*()>& click);
