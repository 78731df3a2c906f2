#pragma once
// The add-effect action of a strip owner: fills the menus that a slot
// list's "+" and right click open and performs the choice as one undo step
// (mixer/effect_insert.h). The "+" menu: a "Recent" submenu, the eight
// built-ins (in a "Multi Effect" submenu when plug-in folders exist) and
// the plug-ins of the folders, each folder listed sorted; its racks are
// named after their effect and its plug-ins go first in the recent list.
// The mixer's right-click menu: seven built-ins (no "Guitar Amp"), racks
// keep the name "Multi Effect", each folder as the listing gives it, the
// recent list untouched. Both take the plug-in folders by name. Folder
// submenus are filled when first opened. Windows build only.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/gui/control.h"

class CList;
struct CFolderMenuKind;
class CMenu;
class CProject;
class CWindow;

class CEffectAdder : public CBase {
public:
    CEffectAdder(CProject* project, CWindow* window) : project(project), window(window) {}

    // The "+" menu for a target list; key names the recent section.
    void buildMenu(CMenu* menu, CList* target, const CStr& key);
    // The mixer's right-click menu for a target list.
    void buildMixerMenu(CMenu* menu, CList* target);
    // One plug-in folder (ending in '\') into a menu.
    void addFolderItems(CMenu* menu, const CStr& folder);
    // A folder submenu's first opening.
    void fillFolderMenu(CWindow* submenu);
    // A menu item's click: the item's name is an effect or a plug-in path.
    virtual void run(CControl* item);
    // Opens a popup menu at the mouse, filled by buildMenu or
    // buildMixerMenu.
    void showMenu(CList* target, bool mixerMenu);

    CStr recentKey;
    CProject* project;
    CWindow* window;
    bool showBuiltIns = false;
    bool showPlugins = false;
    // Where the open menu's choices go, and how (the mixer's own menu
    // leaves racks unnamed and the recent list alone).
    CList* target = nullptr;
    bool mixerMenu = false;

private:
    CFolderMenuKind folderKind();
    void addPluginFolders(CMenu* menu);
    void addItem(CMenu* menu, const CStr& text, const CStr& name);
};
