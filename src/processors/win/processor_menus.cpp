/*
 * Runs popup menus, file windows and a name dialog modally and hands back plain results: a tag, a
 * path or a flag. The menu helpers build on each other: programMenuChoice supplies the lines,
 * popupBelow turns a control's place into a screen point, and popupChoice builds the menu and
 * waits. choosePresetFile reads and updates the project's preset folder, so a later call without a
 * start folder begins where the last confirmed one ended.
 */
#include "processors/win/processor_menus.h"

#include <memory>

#include "engine/comp_toolbar.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/safe_save.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"

namespace {

// Writes the picked item's tag into popupChoice's local variable, which is still alive because
// showPopup blocks.
void pick(int32_t* chosen, CControl* item) { *chosen = item ? item->tag : 0; }

}  // namespace

int popupChoice(CWindow* owner, int screenX, int screenY, const std::vector<CMenuLine>& lines) {
    if (!owner || !owner->app) return 0;
    int32_t chosen = 0;
    CMenu* menu = new CMenu(owner->app, owner);
    // The menu is not deleted here, so after showPopup only chosen may be used, not menu.
    menu->deleteOnClose = true;
    for (const CMenuLine& line : lines) {
        if (line.text.isEmpty()) {
            menu->addItem(menuItemSeparator, CStr(), nullptr);
            continue;
        }
        CMenuItem* item = menu->addItem(menuItemNormal, line.text, new CDelegate(&chosen, &pick));
        item->tag = line.tag;
        item->checkMark = line.checked;
    }
    menu->move(screenX, screenY);
    menu->showPopup();  // returns once the menu is closed
    return chosen;
}

int popupBelow(CWindow* owner, CControl* anchor, const std::vector<CMenuLine>& lines) {
    if (!owner || !anchor) return 0;
    const CPoint origin = owner->controlOrigin(anchor);
    const CPoint p = owner->getPosition(false);
    // A window at y 100 with an 18 high control at y 2 opens its menu at y 120.
    return popupChoice(owner, p.x + origin.x, p.y + origin.y + anchor->height, lines);
}

int programMenuChoice(CWindow* owner, CControl* chooser) {
    return popupBelow(owner, chooser,
                      {{"Add", programMenuAdd},
                       {"Delete", programMenuDelete},
                       {CStr(), 0},
                       {"Open...", programMenuOpen},
                       {"Save as...", programMenuSave},
                       {CStr(), 0},
                       {"Rename...", programMenuRename}});
}

CStr choosePresetFile(CWindow* owner, CProject* project, bool save, const char* extension, const CStr& name,
                      const CStr& startFolder, bool nameAlone) {
    std::unique_ptr<CFileWindow> w(save ? new CSaveFileWindow(owner, "Save as") : new CFileWindow(owner, "Open..."));
    w->setFilter(CStr(extension));
    const CStr folder = !startFolder.isEmpty() ? startFolder : (project ? project->presetFolder : CStr());
    if (isDirectory(folder)) w->fillList(folder, true);
    if (save && !nameAlone) w->setPath(name.isEmpty() ? CStr(extension) : name + extension, false);
    else if (!name.isEmpty()) w->nameField->text = name;
    if (!w->runModal()) return CStr();
    // Reached only after a confirmed window, so a cancel leaves the project's folder as it was.
    if (project) project->presetFolder = w->getFolder();
    CStr path = w->getPath();
    // A name typed without an extension gets one; a different extension typed by the user is kept.
    if (!path.isEmpty() && pathExt(path).isEmpty()) path = path + extension;
    return path;
}

void reportPresetSave(CWindow* owner, int result, const CStr& path) {
    if (result == 1) messageBox(owner, "Error", CStr("The file could not be written: ") + path, 1);
    if (result == 2) messageBox(owner, "Error", notOverwrittenText(path), 1);
}

bool askProgramName(CWindow* owner, const CStr& current, CStr* name) {
    CInputDialog dialog(owner, "Rename", current);
    if (!dialog.runModal()) return false;
    *name = dialog.getText();
    return true;
}

CComboBox* newSpinChooser(CWindow* window, int x, int width) {
    CComboBox* c = newProgramChooser(window, x);
    c->setBounds(x, 2, width, 18);
    return c;
}
