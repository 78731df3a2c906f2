/*
 * Fills the menus that add an effect to a slot list and carries out the choice. Building a menu
 * stores the target list and the kind of menu in the object; run() reads them back when an item is
 * clicked, so they describe the menu built last. Each item carries the effect's name or the
 * plug-in's path in its name, apart from the text shown.
 */
#include "mixer/win/effect_adder.h"

#include "editing/library_settings.h"
#include "editing/win/folder_menu.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/menu.h"
#include "framework/gui/window.h"
#include "mixer/effect_insert.h"

void CEffectAdder::addItem(CMenu* menu, const CStr& text, const CStr& name) {
    CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(this, &CEffectAdder::run));
    item->name = name;
}

void CEffectAdder::buildMenu(CMenu* menu, CList* list, const CStr& key) {
    target = list;
    mixerMenu = false;
    // Without a key there is no recent section, and recentKey keeps its earlier value, which run()
    // passes on.
    if (!key.isEmpty()) {
        recentKey = key;
        if (addRecentMenu(menu, key, [this] { return new CDelegate(this, &CEffectAdder::run); }))
            menu->addItem(menuItemSeparator, CStr(), nullptr);
    }
    const bool folders = hasVstFolders();
    if (showBuiltIns) {
        // The built-ins move into a submenu only when plug-in folders will follow them; otherwise
        // they stand directly in the menu.
        CMenu* into = showPlugins && folders ? menu->addSubMenu(CStr("Multi Effect")) : menu;
        for (const char* e : kBuiltinEffects) addItem(into, CStr(e), CStr(e));
        menu->addItem(menuItemSeparator, CStr(), nullptr);
    }
    if (showPlugins && folders) addPluginFolders(menu);
}

void CEffectAdder::buildMixerMenu(CMenu* menu, CList* list) {
    target = list;
    mixerMenu = true;
    const bool folders = hasVstFolders();
    CMenu* into = folders ? menu->addSubMenu(CStr("Multi Effect")) : menu;
    for (const char* e : kMixerMenuEffects) addItem(into, CStr(e), CStr(e));
    if (folders) {
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        addPluginFolders(menu);
    }
}

// Describes a plug-in folder menu for the shared folder code: which files to list, and which
// delegates handle a click and a first opening.
CFolderMenuKind CEffectAdder::folderKind() {
    CFolderMenuKind k;
    k.extension = ".dll";
    k.click = [this] { return new CDelegate(this, &CEffectAdder::run); };
    k.open = [this] { return new CDelegateOf<void(CWindow*)>(this, &CEffectAdder::fillFolderMenu); };
    // Both menus take the plug-in folders by name; the "+" menu sorts each
    // folder's listing, the mixer's own lists it as the listing gives.
    k.sortFolders = true;
    k.sorted = !mixerMenu;
    return k;
}

void CEffectAdder::addPluginFolders(CMenu* menu) { addPluginFolderMenus(menu, folderKind()); }

void CEffectAdder::addFolderItems(CMenu* menu, const CStr& folder) { addFolderMenu(menu, folder, folderKind()); }

void CEffectAdder::fillFolderMenu(CWindow* submenu) {
    // Built once: opening it again shows what it showed.
    ::fillFolderMenu(static_cast<CMenu*>(submenu), folderKind());
}

void CEffectAdder::run(CControl* item) {
    // The list may have gone with its channel while the menu was open: a
    // walk of the components and the drum kits, which no step changes
    // meanwhile.
    if (!item || !project) return;
    // The lock covers only the look-up and is released with the inner block, before
    // addEffectToList changes the project.
    bool listed;
    {
        CProjectReadLock lock(project);
        listed = isSlotListOf(project, target);
    }
    if (!listed) return;
    addEffectToList(project, target, item->name, mixerMenu ? CStr() : recentKey, !mixerMenu);
}

void CEffectAdder::showMenu(CList* list, bool mixer) {
    if (!window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    if (mixer) {
        buildMixerMenu(menu, list);
    } else {
        // buildMenu reads both switches, so they are set before it.
        showBuiltIns = showPlugins = true;
        buildMenu(menu, list, CStr("recent-effects"));
    }
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}
