/*
 * Builds menus from folders on disk and from lists in the settings file. A folder is listed one
 * level at a time: its sub-folders become empty sub-menus whose name holds their path, and filling
 * one on opening lists the next level from that name.
 */
#include "editing/win/folder_menu.h"

#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/menu.h"

void addFolderMenu(CMenu* menu, const CStr& folder, const CFolderMenuKind& kind) {
    if (!menu || folder.isEmpty()) return;
    CStrList folders, files;
    folders.sorted = files.sorted = kind.sorted;
    listFolder(folder, kind.extension, &folders, &files, true);
    for (int i = 0; i < folders.count(); ++i) {
        CMenu* sub = menu->addSubMenu(pathFileName(folders.getAt(i)));
        // Paths are joined by plain concatenation, so folder must already end in a separator; the
        // one added here keeps that true a level down.
        sub->name = pathAddSlash(folder + folders.getAt(i));
        sub->tag = menu->tag;
        // The factory is called once per sub-menu, so each gets the delegate of its own call.
        if (kind.open) sub->onPopup = kind.open();
    }
    for (int i = 0; i < files.count(); ++i) {
        CMenuItem* item =
            menu->addItem(menuItemNormal, pathChangeExt(files.getAt(i), CStr()), kind.click ? kind.click() : nullptr);
        item->name = folder + files.getAt(i);
        item->tag = menu->tag;
    }
}

void fillFolderMenu(CMenu* submenu, const CFolderMenuKind& kind) {
    // Any item already present means the menu was filled; a folder that gave no items is listed
    // again at the next opening.
    if (!submenu || submenu->items->count > 0) return;
    addFolderMenu(submenu, pathAddSlash(submenu->name), kind);
}

void addPluginFolderMenus(CMenu* menu, const CFolderMenuKind& kind) {
    CIniFile ini(settingsFilePath());
    CStrList lines;
    lines.sorted = kind.sortFolders;
    ini.readSection(CStr("VSTFolders"), &lines);
    for (int i = 0; i < lines.count(); ++i) {
        CStr folder;
        // Lines that do not parse as a library folder are skipped.
        if (readLibraryFolderLine(lines.getAt(i), &folder, nullptr)) addFolderMenu(menu, pathAddSlash(folder), kind);
    }
}

CMenu* addRecentMenu(CMenu* menu, const CStr& section, const std::function<CDelegate*()>& click) {
    if (!menu) return nullptr;
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(section, &lines);
    // Tested before the sub-menu is created, so an empty section leaves no empty "Recent" behind.
    if (lines.count() == 0) return nullptr;
    CMenu* recent = menu->addSubMenu(CStr("Recent"));
    for (int i = 0; i < lines.count(); ++i) {
        const CStr value = iniLineValue(lines.getAt(i));
        CMenuItem* item = recent->addItem(menuItemNormal, pathChangeExt(value, CStr()), click ? click() : nullptr);
        item->name = value;
        item->tag = menu->tag;
    }
    return recent;
}
