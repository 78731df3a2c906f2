/*
 * Shows the file map as a window: a combo box of filemaps, a row of buttons and the list of
 * projects. The handlers pass the user's action to CFileMap and then call rebuild, which makes the
 * controls anew from the map's state; a mere change of selection needs no rebuild. The edits first
 * ask refuseForeignFile, so a file that is no filemap stays as it is. Apart from the window's own
 * events, fileMapperIdle applies program changes and hands the caller the path of the project to
 * open.
 */
#include "setup/file_map/win/file_mapper_window.h"

#include <cstdio>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "setup/file_map/file_map.h"
#include "setup/file_map/file_map_file.h"

namespace {

// Both menu items share one handler, onMenuItem, which tells them apart by these tags.
enum { menuNew = 1, menuDelete = 2 };
constexpr int kArrowSize = 3;

CStr fmwAskProjectPath(CWindow* owner) {
    CFileWindow w(owner, CStr("Open"));
    w.iniPath = settingsFilePath();
    w.setFilter(CStr(".QV"));
    w.setPath(CStr(".qv"), false);
    // A cancelled dialog gives an empty path, which onAdd takes as nothing to add.
    if (!w.runModal()) return CStr();
    return w.getPath();
}

CStr fmwAskFileMapName(CWindow* owner, bool* ok) {
    // Unlike the path dialog, cancelling is reported through ok, so an empty name that was
    // confirmed still reaches newFileMap and its check.
    CInputDialog d(owner, CStr("Filemap name"), CStr());
    *ok = d.runModal();
    return d.getText();
}

int fmwMessage(CWindow* owner, CStr title, CStr text, int buttons) { return messageBox(owner, title, text, buttons); }

// The row's text: its number from 1 in two digits and the file's name.
CStr fmwRowText(int index, const CStr& path) {
    // Index 0 gives "01 - " and index 99 gives "100 - ": two digits are the least, not the most,
    // and 16 bytes hold even the largest int.
    char number[16];
    std::snprintf(number, sizeof number, "%02d - ", index + 1);
    return CStr(number) + pathFileName(path);
}

CButton* fmwButton(CFileMapperWindow* w, const char* caption, int x, int width, void (CFileMapperWindow::*handler)(CControl*)) {
    CButton* b = new CButton(w);
    b->caption = caption;
    b->name = caption;
    b->setBounds(x, 8, width, 18);
    b->onChange = new CDelegate(w, handler);
    w->addChild(b);
    return b;
}

}  // namespace

// The window opens its dialogs only through these three pointers, so setting another function
// answers the question without a dialog.
CStr (*CFileMapperWindow::askProjectPath)(CWindow*) = fmwAskProjectPath;
CStr (*CFileMapperWindow::askFileMapName)(CWindow*, bool*) = fmwAskFileMapName;
int (*CFileMapperWindow::askMessage)(CWindow*, CStr, CStr, int) = fmwMessage;

CFileMapperWindow::CFileMapperWindow(CStr caption, CFileMap* m, CWindow* owner, CProject* p)
    : CWindow(owner ? owner->app : nullptr, owner, windowCaption, caption, 0, 0, kFileMapperWidth, kFileMapperHeight),
      map(m), project(p) {
    name = "Playlist";
    if (captionBar) captionBar->repaint();
    // A stored width (the main window keeps the last size) never hides the
    // arrow buttons.
    minWidth = kFileMapperWidth;
    onDrop = new CMouseDelegate(this, &CFileMapperWindow::onFilesDropped);
    // Publishes the window to fileMapperIdle, which finds it through the project.
    if (project) project->fileMapperWindow.store(this);
    rebuild();
}

CFileMapperWindow::~CFileMapperWindow() {
    // Stops postProgram from storing numbers before the window goes away.
    if (map) map->listening.store(false);
    // Cleared only while it still points here, so a newer window that has registered itself keeps
    // its entry.
    if (project && project->fileMapperWindow.load() == this) project->fileMapperWindow.store(nullptr);
}

void CFileMapperWindow::show(bool activate) {
    CWindow::show(activate);
    // Read after the base call, so listening follows the visibility that call really left; close
    // does the same.
    if (map) map->listening.store(visible);
}

void CFileMapperWindow::close() {
    CWindow::close();
    if (map) map->listening.store(visible);
}

void CFileMapperWindow::rebuild() {
    // Deletes the old controls, so both pointers are cleared at once: the handlers test them, and
    // without a map they stay null.
    deleteChildren();
    fileMapBox = nullptr;
    projectList = nullptr;
    if (!map) return;
    fileMapBox = new CComboBox(this);
    fileMapBox->name = "filemaps";
    fileMapBox->setBounds(8, 8, 128, 18);
    for (int i = 0; i < map->fileMaps.count(); ++i) fileMapBox->addItem(map->getFileMapName(i));
    // Is -1 when no filemap is current.
    fileMapBox->selected = map->currentFileMap;
    fileMapBox->onChange = new CDelegate(this, &CFileMapperWindow::onFileMapChosen);
    fileMapBox->onMenuButton = new CDelegate(this, &CFileMapperWindow::onFileMapMenu);
    addChild(fileMapBox);

    // Each button starts 8 after the one before: Add at 144, Remove at 144 + 32 + 8 = 184, Up at
    // 240 and Down at 266, ending at 284.
    CButton* add = fmwButton(this, "Add", 128 + 16, 32, &CFileMapperWindow::onAdd);
    CButton* remove = fmwButton(this, "Remove", add->x + add->width + 8, 48, &CFileMapperWindow::onRemove);
    CButton* up = fmwButton(this, "Up", remove->x + remove->width + 8, 18, &CFileMapperWindow::onUp);
    CButton* down = fmwButton(this, "Down", up->x + up->width + 8, 18, &CFileMapperWindow::onDown);
    for (CButton* b : {up, down}) {
        // The tag holds the arrow's direction, which lets one paint handler draw both buttons.
        b->tag = b == up ? arrowUp : arrowDown;
        b->onPaint = new CPaintDelegate(this, &CFileMapperWindow::paintArrowButton);
    }

    projectList = new CListBox(this);
    projectList->name = "projects";
    projectList->setBounds(0, 40, 100, 100);
    projectList->setAnchors(anchorStretch, 0, 0);
    int index = 0;
    CListNode* n = nullptr;
    while (void* it = map->projects.list.next(n)) projectList->addItem(fmwRowText(index++, static_cast<CStrItem*>(it)->text));
    // Taken from the map, so the selection outlives the list box that showed it.
    projectList->selected = map->selectedProject;
    projectList->onChange = new CDelegate(this, &CFileMapperWindow::onRowSelected);
    projectList->onDoubleClick = new CDelegate(this, &CFileMapperWindow::onRowDoubleClick);
    addChild(projectList);
    layout();
    repaint();
}

void CFileMapperWindow::showSelection() {
    // Does nothing when the row is already shown, which spares a repaint; the entries are
    // unchanged, so no rebuild is needed.
    if (!projectList || !map || projectList->selected == map->selectedProject) return;
    projectList->selected = map->selectedProject;
    projectList->repaint();
}

void CFileMapperWindow::paintArrowButton(CControl* button, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    drawArrow(canvas, lookButton.textColor, r, button->tag, kArrowSize);
}

void CFileMapperWindow::onFileMapChosen(CControl*) {
    if (!fileMapBox) return;
    map->selectFileMap(fileMapBox->selected);
    // The list below belongs to the chosen map, so it has to be filled again.
    rebuild();
}

void CFileMapperWindow::onFileMapMenu(CControl* combo) {
    if (!app) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    menu->addItem(menuItemNormal, CStr("New..."), new CDelegate(this, &CFileMapperWindow::onMenuItem))->tag = menuNew;
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(this, &CFileMapperWindow::onMenuItem))->tag = menuDelete;
    // The menu opens at the lower left corner of the combo box: its rectangle is relative to the
    // window, so the window's position is added.
    const CRect r = combo->getRectInWindow();
    const CPoint p = getPosition(false);
    menu->move(p.x + r.left, p.y + r.bottom);
    menu->showPopup();
}

void CFileMapperWindow::onMenuItem(CControl* item) {
    if (item->tag == menuNew) newFileMap();
    if (item->tag == menuDelete) deleteFileMap();
}

void CFileMapperWindow::newFileMap() {
    bool ok = false;
    const CStr typed = askFileMapName(this, &ok);
    if (!ok) return;
    // Every failure reports and returns without a rebuild, since the map is left as it was; only
    // newFileMapMade goes on to show the new map, which is then current.
    switch (map->newFileMap(typed)) {
        case newFileMapBadName:
            askMessage(this, CStr("Error"),
                       CStr("\"") + typed +
                           CStr("\" cannot name a filemap: use a plain file name, without \\ / : * ? \" < > | "
                                "and not a device name such as CON"),
                       1);
            return;
        case newFileMapExists:
            askMessage(this, CStr("Error"), CStr("A filemap named \"") + typed + CStr("\" exists already"), 1);
            return;
        case newFileMapNoFolder:
            askMessage(this, CStr("Error"), CStr("Could not create folder: ") + map->folder, 1);
            return;
        case newFileMapNotWritten:
            askMessage(this, CStr("Error"), CStr("Could not create ") + map->folder + typed + CStr(fileMapExtension), 1);
            return;
        case newFileMapMade: break;
    }
    rebuild();
}

void CFileMapperWindow::deleteFileMap() {
    // Any answer but Yes, such as a closed box, leaves the file alone.
    if (askMessage(this, CStr("Delete"), CStr("Are you sure?"), resultYes | resultNo) != resultYes) return;
    map->deleteCurrentFileMap();
    rebuild();
}

bool CFileMapperWindow::refuseForeignFile() {
    // True tells the caller to stop, and the user has then been told why. Without a current file
    // the edits are allowed.
    if (!map || map->editable()) return false;
    askMessage(this, CStr("Error"),
               CStr("\"") + pathFileName(map->fileMapPath) + CStr("\" is not a filemap: it is left unchanged"), 1);
    return true;
}

void CFileMapperWindow::onAdd(CControl*) {
    // Asked before the file dialog, so nobody picks a project that could not be added.
    if (refuseForeignFile()) return;
    const CStr path = askProjectPath(this);
    if (path.isEmpty()) return;
    map->appendAndSelect(path);
    rebuild();
}

void CFileMapperWindow::onRemove(CControl*) {
    if (refuseForeignFile()) return;
    // removeProject returns false for a row out of range, such as no selection, and the window is
    // then left as it is.
    if (projectList && map->removeProject(projectList->selected)) rebuild();
}

void CFileMapperWindow::onUp(CControl*) {
    if (refuseForeignFile()) return;
    if (projectList && map->moveUp(projectList->selected)) rebuild();
}

void CFileMapperWindow::onDown(CControl*) {
    if (refuseForeignFile()) return;
    if (projectList && map->moveDown(projectList->selected)) rebuild();
}

void CFileMapperWindow::onRowSelected(CControl*) {
    // With open false this only records the row; opening takes a double click or a program change.
    if (projectList) map->selectProject(projectList->selected, false);
}

void CFileMapperWindow::onRowDoubleClick(CControl*) {
    if (!projectList) return;
    const CStr path = map->getProject(projectList->selected);
    // Only leaves the path for fileMapperIdle, which hands it on at a later idle.
    if (!path.isEmpty() && fileExists(path)) map->openPath = path;
}

void CFileMapperWindow::onFilesDropped(CControl*, int, int, int) {
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return;
    // Refused: the projects stay in the drop list for other handlers.
    bool anyProject = false;
    // A first pass only looks, so the refusal comes once and before any item is taken. The
    // extension is compared in upper case: "song.qv" counts too.
    for (int i = 0; i < items->count; ++i) {
        const CDropItem* item = static_cast<CDropItem*>(items->getAt(i));
        if (item && item->kind == 0 && !item->object && pathExt(item->path).upper() == ".QV") anyProject = true;
    }
    if (anyProject && refuseForeignFile()) return;
    // Projects are taken out of the drop list; other files stay there for
    // the handlers after this one.
    for (int i = 0; i < items->count;) {
        CDropItem* item = static_cast<CDropItem*>(items->getAt(i));
        if (item && item->kind == 0 && !item->object && pathExt(item->path).upper() == ".QV") {
            map->addProject(item->path);
            // Removing moves the next item into place i, so i advances only past items that stay.
            // The item is deleted here because the list no longer holds it; its path has been used
            // by then.
            items->removeAt(i);
            delete item;
        } else {
            ++i;
        }
    }
    rebuild();
}

CStr fileMapperIdle(CProject* project, bool requestPending) {
    CFileMap* map = projectFileMap(project);
    if (!map) return CStr();
    CWindow* w = project->fileMapperWindow.load();
    const bool shown = w && w->visible;
    // Set again at each idle, so a window hidden without show or close also stops the listening.
    map->listening.store(shown);
    if (!shown) {
        // Drops a program that came in just before hiding; otherwise it would open a project when
        // the window is next shown.
        map->pendingProgram.store(-1);
        return CStr();
    }
    // Program 3 selects entry 3, shown as row "04 - ", and sets openPath if that file exists; the
    // rest of this call can then return it.
    if (map->applyProgram())
        if (CFileMapperWindow* fw = dynamic_cast<CFileMapperWindow*>(w)) fw->showSelection();
    // While another request is pending the path stays in the map and is tried again at a later
    // idle.
    if (requestPending) return CStr();
    const CStr path = map->projectToOpen();
    if (path.isEmpty()) return CStr();
    // Cleared before the checks, so a path that is already the open project or whose file is gone
    // is dropped, not tried again at every idle.
    map->clearProjectToOpen();
    if (path == project->projectPath || !fileExists(path)) return CStr();
    return path;
}
