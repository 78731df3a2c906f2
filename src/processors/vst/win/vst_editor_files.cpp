// The plug-in window's program menu: bank and program files opened and
// saved, the current program renamed, and files dropped on the window.
#include <memory>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/safe_save.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "framework/gui/message_box.h"
#include "processors/vst/vst_plugin.h"
#include "processors/vst/win/vst_editor_window.h"

namespace {

enum { menuOpenProgram = 1, menuSaveProgram, menuRename, menuOpenBank, menuSaveBank };

// The first four bytes of the older little-endian bank ('KncC' read as a
// little-endian word).
constexpr int32_t kOldBankMark = 0x43636E4B;

struct CImageWrite {
    CVstPlugin* plugin;
    bool bank;
};

bool writeImage(void* context, CStream* stream) {
    CImageWrite* w = static_cast<CImageWrite*>(context);
    return w->bank ? w->plugin->writeBank(stream) : w->plugin->writeProgram(stream);
}

// The file window's start: the last bank folder, at first the plug-in's own.
void prepareFolder(CVstPlugin* p, CFileWindow& w, const char* extension) {
    if (p->chunkPath.isEmpty() && isDirectory(pathFolder(p->pluginPath))) p->chunkPath = pathFolder(p->pluginPath);
    w.iniPath = settingsFilePath();
    w.setFilter(CStr(extension));
    if (isDirectory(p->chunkPath)) w.fillList(p->chunkPath, true);
    w.setPath(CStr(extension), false);
}

// The file chosen in the open or save window for a bank or program file,
// "" when cancelled; its folder becomes the plug-in's bank folder.
CStr chooseFile(CWindow* owner, CVstPlugin* p, bool save, bool bank) {
    const char* extension = bank ? ".fxb" : ".fxp";
    const CStr title = CStr(save ? "Save" : "Open") + CStr(bank ? " (*.fxb)" : " (*.fxp)");
    std::unique_ptr<CFileWindow> w(save ? new CSaveFileWindow(owner, title) : new CFileWindow(owner, title));
    prepareFolder(p, *w, extension);
    if (!w->runModal()) return CStr();
    const CStr path = w->getPath();
    p->chunkPath = pathFolder(path);
    return path;
}

}  // namespace

void CVstEditorWindow::programMenu(CControl*) {
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    menuChoice = 0;
    auto add = [&](const char* text, int tag) {
        CMenuItem* item = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CVstEditorWindow::menuPicked));
        item->tag = tag;
    };
    add("Open...", menuOpenProgram);
    add("Save as...", menuSaveProgram);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", menuRename);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Open bank...", menuOpenBank);
    add("Save bank as...", menuSaveBank);
    CRect at = programChooser->getRectInWindow();
    CPoint p = getPosition(false);
    menu->move(p.x + at.left, p.y + at.bottom);
    menu->showPopup();
    // Runs once the popup has closed, never inside its loop.
    switch (menuChoice) {
    case menuOpenProgram: openProgramDialog(); break;
    case menuSaveProgram: saveProgramDialog(); break;
    case menuRename: renameProgram(); break;
    case menuOpenBank: openBankDialog(); break;
    case menuSaveBank: saveBankDialog(); break;
    default: break;
    }
}

void CVstEditorWindow::menuPicked(CControl* item) { menuChoice = item ? item->tag : 0; }

void CVstEditorWindow::readBankFile(const CStr& path, bool allowOld) {
    // A file that cannot be read is an empty image: the reader says so.
    CMemStream image;
    image.loadFromFile(path);
    image.seek(0, 0);
    const bool old = allowOld && image.size >= 4 && image.readInt() == kOldBankMark;
    image.seek(0, 0);
    if (old)
        plugin->readBankOld(&image);
    else
        plugin->readBank(&image);
    if (plugin->project) plugin->project->modified = true;
}

void CVstEditorWindow::readProgramFile(const CStr& path) {
    CMemStream image;
    image.loadFromFile(path);
    image.seek(0, 0);
    plugin->readProgram(&image);
    if (plugin->project) plugin->project->modified = true;
    plugin->raiseChange(changeProgram);
}

void CVstEditorWindow::openBankDialog() {
    const CStr path = chooseFile(this, plugin, false, true);
    if (!path.isEmpty()) readBankFile(path, true);
}

void CVstEditorWindow::openProgramDialog() {
    const CStr path = chooseFile(this, plugin, false, false);
    if (!path.isEmpty()) readProgramFile(path);
}

namespace {

void saveImage(CVstEditorWindow* window, CVstPlugin* plugin, bool bank) {
    const CStr path = chooseFile(window, plugin, true, bank);
    if (path.isEmpty()) return;
    // Written whole beside the target and moved over it only when complete.
    CImageWrite context{plugin, bank};
    CSaveRequest request;
    request.target = path;
    request.write = writeImage;
    request.context = &context;
    const CSaveResult r = safeSaveFile(request, nullptr);
    if (r == saveWriteFailed || r == saveLeftInTemp)
        messageBox(window, "Error", CStr("The file could not be written: ") + path, resultOk);
    else if (r == saveNotOverwritten)
        messageBox(window, "Error", notOverwrittenText(path), resultOk);
}

}  // namespace

void CVstEditorWindow::saveBankDialog() { saveImage(this, plugin, true); }

void CVstEditorWindow::saveProgramDialog() { saveImage(this, plugin, false); }

void CVstEditorWindow::renameProgram() {
    const int current = plugin->pluginProgram();
    CInputDialog dialog(this, "Rename", plugin->programName(current));
    if (!dialog.runModal()) return;
    plugin->setProgramName(current, dialog.getText());
}

void CVstEditorWindow::loadPresetFile(CControl*, int, int, int) {
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return;
    for (CDropItem* item : listItems<CDropItem>(*items)) {
        if (item->kind != 0 || item->object) continue;
        const CStr ext = pathExt(item->path).upper();
        if (ext == ".FXB") {
            // Dropped banks are read in the current form only.
            readBankFile(item->path, false);
            plugin->raiseChange(changeProgram);
        } else if (ext == ".FXP") {
            readProgramFile(item->path);
        }
    }
}
