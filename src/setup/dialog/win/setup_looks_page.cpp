// The setup dialog's Looks page: the built-in looks, the default look file,
// opening and saving look files, and the element tree beside the property
// editor. The choice is recorded in [options] look and theme only once the
// look was installed, read or written.
#include "engine/settings_file.h"
#include "editing/library_settings.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "framework/gui/look.h"
#include "framework/gui/message_box.h"
#include "framework/gui/tree_view.h"
#include "setup/looks/builtin_looks.h"
#include "setup/looks/look_editor_rules.h"
#include "setup/looks/look_files.h"
#include "setup/looks/win/look_install.h"
#include "setup/looks/win/look_property_panel.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

// Changes the program's look from built-in definitions or look files, and links a tree of look
// elements to the panel that edits them. Light and Dark install a look and ask for the page to be
// rebuilt, while Default and Open load into the existing app->look and repaint everything. Save
// writes that same look to a file. Selecting a tree node hands the element stored in it to the
// property panel.
CStr (*looksProgramFolder)() = &programFolder;

namespace {

const CStr kLookSection("options");
constexpr int kLookButtonWidth = 64, kLookButtonHeight = 18, kLookButtonStep = 72;

// The folder comes through the pointer above, so replacing the pointer moves both the button's
// test and the load.
CStr defaultLookPath() { return looksProgramFolder() + CStr("default.qvl"); }

// The number is a built-in look's constant, -2 for default.qvl, or -1 for the file named by theme.
// A null theme leaves the stored one untouched, as Light and Dark do.
void recordLookChoice(int look, const CStr* theme) {
    writeSettingInt(kLookSection, CStr("look"), look);
    if (theme) writeSetting(kLookSection, CStr("theme"), *theme);
}

}  // namespace

void CSetupDialog::buildLooksPage(int y) {
    int x = 8;
    // x is captured by reference, so each call moves the next button 72 to the right: Light at 8,
    // Dark at 80.
    auto button = [&](const char* caption, void (CSetupDialog::*handler)(CControl*)) {
        addPushButton(content, caption, x, y, kLookButtonWidth, kLookButtonHeight, new CDelegate(this, handler))->name =
            caption;
        x += kLookButtonStep;
    };
    button("Light", &CSetupDialog::onLightLook);
    button("Dark", &CSetupDialog::onDarkLook);
    // Without the file no gap is left: Open then stands at 152 instead of 224.
    if (fileExists(defaultLookPath())) button("Default", &CSetupDialog::onDefaultLook);
    button("Open", &CSetupDialog::onOpenLook);
    button("Save", &CSetupDialog::onSaveLook);

    lookTree = new CTreeView(this);
    lookTree->name = "elements";
    lookTree->tabStop = true;
    lookTree->setBounds(8, 40, 128, 256);
    lookTree->setAnchors(anchorStretchY, 0, 8);
    lookTree->onChange = new CDelegate(this, &CSetupDialog::onLookElementSelected);
    content->addChild(lookTree);
    buildLookElementTree(lookTree);

    lookEditor = new CLookPropertyPanel(this);
    lookEditor->setBounds(152, 40, 208, 192);
    lookEditor->setAnchors(anchorStretchY, 0, 8);
    content->addChild(lookEditor);
}

void CSetupDialog::buildLookElementTree(CTreeView* tree) {
    CLook* look = app ? app->look : nullptr;
    int count = 0;
    const CLookTreeEntry* entries = lookTreeEntries(&count);
    // parents[d] is the node under which an entry of depth d goes, with the root at 0. For depths
    // 0, 1, 1, the first node fills slot 1 and both others become its children. Entries may go
    // only one level deeper at a time, or they would meet a slot that is unfilled or left from an
    // earlier branch.
    CTreeNode* parents[8] = {tree->root};
    for (int i = 0; i < count; ++i) {
        const int depth = entries[i].depth;
        // Depth 6 is the deepest accepted, as its node goes into parents[7], the last slot.
        if (depth < 0 || depth >= 7) continue;
        CTreeNode* node = parents[depth]->addChild(CStr(entries[i].text));
        // onLookElementSelected casts this back to CLookElement*, so nothing else may be stored
        // here. An entry without an element keeps null.
        node->userData = entries[i].element ? findLookElement(look, entries[i].element) : nullptr;
        // Only nodes with children open.
        node->expandable = i + 1 < count && entries[i + 1].depth > depth;
        parents[depth + 1] = node;
    }
}

void CSetupDialog::onLightLook(CControl*) {
    CHandlerScope scope(this);
    buildLightLook(app, project);
    recordLookChoice(builtinLookLight, nullptr);
    // The page is made again in the new look once this handler returned.
    requestRebuild();
}

void CSetupDialog::onDarkLook(CControl*) {
    CHandlerScope scope(this);
    buildDarkLook(app, project);
    recordLookChoice(builtinLookDark, nullptr);
    requestRebuild();
}

void CSetupDialog::onDefaultLook(CControl*) {
    CHandlerScope scope(this);
    const CStr path = defaultLookPath();
    // Tested again because the file may have gone since the button was made.
    if (!app || !fileExists(path)) return;
    if (!loadLookFile(app->look, path)) {
        messageBox(this, CStr("Error"), lookLoadFailedText(path), 1);
        return;
    }
    const CStr none;
    recordLookChoice(-2, &none);
    app->repaintAll();
}

void CSetupDialog::onOpenLook(CControl*) {
    CHandlerScope scope(this);
    if (!app) return;
    CFileWindow* w = new CFileWindow(this, CStr("Open..."));
    w->iniPath = settingsFilePath();
    w->setFilter(CStr(".qvl"));
    // While this is set canRebuildNow refuses, so timer ticks during the modal run cannot delete
    // the page.
    runningChild = w;
    const bool ok = w->runModal();
    runningChild = nullptr;
    // A cancelled window gives an empty path, which ends the handler below with the look
    // unchanged.
    const CStr path = ok ? w->getPath() : CStr();
    delete w;
    if (path.isEmpty()) return;
    // A file that is no look leaves the look, and the next start's, alone.
    if (!loadLookFile(app->look, path)) {
        messageBox(this, CStr("Error"), lookLoadFailedText(path), 1);
        return;
    }
    recordLookChoice(-1, &path);
    app->repaintAll();
}

void CSetupDialog::onSaveLook(CControl*) {
    CHandlerScope scope(this);
    if (!app) return;
    CSaveFileWindow* w = new CSaveFileWindow(this, CStr("Save as"));
    w->iniPath = settingsFilePath();
    w->saveMode = 1;
    w->setFilter(CStr(".qvl"));
    // Inside this method the name hides the static CSetupDialog::current.
    const CStr current = app->look->path;
    // The window is prefilled only if the look's file still exists and is not a folder.
    if (!current.isEmpty() && fileExists(current) && !isDirectory(current)) {
        // Its folder shown, and the whole path without extension to take.
        w->setPath(current, true);
        // For a look at C:\Looks\Night.qvl the field shows C:\Looks\Night; the extension is added
        // again after the window closes.
        w->nameField->text = pathChangeExt(current, CStr(""));
    }
    runningChild = w;
    const bool ok = w->runModal();
    runningChild = nullptr;
    CStr path = ok ? w->getPath() : CStr();
    delete w;
    if (path.isEmpty()) return;
    // Only a name with no extension gets one: Night becomes Night.qvl, but Night.v2 stays as
    // typed.
    if (pathExt(path).isEmpty()) path = path + CStr(".qvl");
    // Only a whole file becomes the next start's look.
    if (!saveLookFile(app->look, path)) {
        messageBox(this, CStr("Error"), lookSaveFailedText(path), 1);
        return;
    }
    // Saving makes this file the recorded look; nothing is repainted because the look itself did
    // not change.
    recordLookChoice(-1, &path);
}

void CSetupDialog::onLookElementSelected(CControl*) {
    // lookEditor is still null while buildLooksPage fills the tree, so a selection reported that
    // early is ignored.
    if (!lookTree || !lookEditor || !lookTree->selected) return;
    lookEditor->setElement(static_cast<CLookElement*>(lookTree->selected->userData));
}
