#include "mixer/win/effect_adder.h"

#include "editors/library_settings.h"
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
    if (!key.isEmpty()) {
        recentKey = key;
        CIniFile ini(settingsFilePath());
        CStrList lines;
        ini.readSection(key, &lines);
        if (lines.count() > 0) {
            CMenu* recent = menu->addSubMenu(CStr("Recent"));
            menu->addItem(menuItemSeparator, CStr(), nullptr);
            for (int i = 0; i < lines.count(); ++i) {
                const CStr value = iniLineValue(lines.getAt(i));
                addItem(recent, pathChangeExt(value, CStr()), value);
            }
        }
    }
    const bool folders = hasVstFolders();
    if (showBuiltIns) {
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

void CEffectAdder::addPluginFolders(CMenu* menu) {
    CIniFile ini(settingsFilePath());
    CStrList lines;
    lines.sorted = true;
    ini.readSection(CStr("VSTFolders"), &lines);
    for (int i = 0; i < lines.count(); ++i) addFolderItems(menu, pathAddSlash(iniLineKey(lines.getAt(i))));
}

void CEffectAdder::addFolderItems(CMenu* menu, const CStr& folder) {
    CStrList folders, files;
    // The "+" menu sorts; the mixer's own lists as the folder listing gives.
    folders.sorted = files.sorted = !mixerMenu;
    listFolder(folder, CStr(".dll"), &folders, &files, true);
    for (int i = 0; i < folders.count(); ++i) {
        CMenu* sub = menu->addSubMenu(pathFileName(folders.getAt(i)));
        sub->name = folder + folders.getAt(i);
        sub->onPopup = new CDelegateOf<void(CWindow*)>(this, &CEffectAdder::fillFolderMenu);
    }
    for (int i = 0; i < files.count(); ++i) addItem(menu, pathChangeExt(files.getAt(i), CStr()), folder + files.getAt(i));
}

void CEffectAdder::fillFolderMenu(CWindow* submenu) {
    CMenu* menu = static_cast<CMenu*>(submenu);
    // Built once: opening it again shows what it showed.
    if (!menu || menu->items->count > 0) return;
    addFolderItems(menu, pathAddSlash(menu->name));
}

void CEffectAdder::run(CControl* item) {
    // The list may have gone with its channel while the menu was open.
    if (!item || !project || !isSlotListOf(project, target)) return;
    addEffectToList(project, target, item->name, mixerMenu ? CStr() : recentKey, !mixerMenu);
}

void CEffectAdder::showMenu(CList* list, bool mixer) {
    if (!window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    if (mixer) {
        buildMixerMenu(menu, list);
    } else {
        showBuiltIns = showPlugins = true;
        buildMenu(menu, list, CStr("recent-effects"));
    }
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}
