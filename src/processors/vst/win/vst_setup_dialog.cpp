/*
 * Lets the user see, add and remove the folders that are searched for plug-ins. The settings
 * section is the only record: a change is made there first, and fillList then reads the section
 * again to rebuild the list. There is therefore nothing to confirm at the end, and "Close" just
 * ends the dialog.
 */
#include "processors/vst/win/vst_setup_dialog.h"

#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/file_window.h"
#include "framework/gui/list_box.h"
#include "processors/vst/plugin_folders.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kMargin = 8;
constexpr int kListTop = 32;
// Centres the button: (320 - 40) / 2 = 140.
constexpr int kCloseX = 140;
constexpr int kCloseWidth = 40;
constexpr int kCloseHeight = 24;
constexpr int kCloseBottom = 8;   // "Close" stands 8 above the bottom edge
constexpr int kListBottom = 24;  // the list ends 24 above it

// The margins repeat the position as distances from the anchored edges, so they must agree with x
// and y. "Add" at w - 92 is 40 wide and ends at w - 52, hence its margin of 8 + 44.
CButton* addButton(CDialog* d, const char* caption, int x, int y, int w, int h, int anchors, int marginX, int marginY) {
    CButton* b = new CButton(d);
    b->caption = caption;
    b->name = caption;
    b->setBounds(x, y, w, h);
    b->setAnchors(anchors, marginX, marginY);
    d->addChild(b);
    return b;
}

// The last part of a folder's path (its own name).
CStr folderName(CStr folder) {
    // Trailing separators would leave no last part to take: "D:\VST\" is cut to "D:\VST" and gives
    // "VST".
    while (folder.length() > 0 && (folder.text()[folder.length() - 1] == '\\' || folder.text()[folder.length() - 1] == '/'))
        folder = folder.mid(0, folder.length() - 1);
    return pathFileName(folder);
}

}  // namespace

CVstSetupDialog::CVstSetupDialog(CWindow* owner) : CDialog(owner, "VST plugin setup", windowCaption | windowCentre) {
    setSize(kWidth, kHeight);
    // Brings the client area up to date with the new size before its width and height are read.
    resize();
    const int w = client->width;
    const int h = client->height;
    CLabel* label = new CLabel(this);
    label->caption = "Plugins";
    label->setBounds(kMargin, kMargin, 128, 18);
    addChild(label);
    CButton* add = addButton(this, "Add", w - kMargin - 84, kMargin, 40, 18, anchorRight, kMargin + 44, 0);
    add->onChange = new CDelegate(this, &CVstSetupDialog::addFolder);
    CButton* del = addButton(this, "Del", w - kMargin - 40, kMargin, 40, 18, anchorRight, kMargin, 0);
    del->onChange = new CDelegate(this, &CVstSetupDialog::removeFolder);
    list = new CListBox(this);
    list->name = "folders";
    // Long paths scroll sideways.
    list->showHorizontal = true;
    list->setBounds(kMargin, kListTop, w - 2 * kMargin, h - kListTop - kListBottom);
    list->setAnchors(anchorStretch, kMargin, kListBottom);
    addChild(list);
    CButton* closeButton = addButton(this, "Close", kCloseX, h - kCloseBottom - kCloseHeight, kCloseWidth, kCloseHeight,
                                     anchorBottom, 0, kCloseBottom);
    closeButton->tag = resultOk;
    closeButton->onChange = new CDelegate(static_cast<CDialog*>(this), &CDialog::onButton);
    fillList();
    client->layout();
}

// Lines that do not parse as a folder are skipped, so a row's number need not match its line's
// number in the section.
void CVstSetupDialog::fillList() {
    list->clear();
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(CStr(pluginFolderSection), &lines);
    for (int i = 0; i < lines.count(); ++i) {
        CStr folder;
        if (readLibraryFolderLine(lines.getAt(i), &folder, nullptr)) list->addItem(folder);
    }
    list->layout();
    list->repaint();
}

void CVstSetupDialog::addFolder(CControl*) {
    CFileWindow w(this, "Add folder");
    w.showFiles = false;
    w.mustExist = false;
    // Points at a local object, so it is cleared as soon as the modal loop ends.
    chooser = &w;
    const bool ok = w.runModal();
    chooser = nullptr;
    if (ok) {
        // Trailing backslashes are dropped, but never below three characters: "C:\VST\" becomes
        // "C:\VST", while "C:\" stays a root, since "C:" alone means the drive's current folder.
        CStr folder = w.getFolder();
        while (folder.length() > 3 && folder.text()[folder.length() - 1] == '\\') folder = folder.mid(0, folder.length() - 1);
        if (!folder.isEmpty()) addLibraryFolder(CStr(pluginFolderSection), folder, folderName(folder));
    }
    fillList();
}

void CVstSetupDialog::removeFolder(CControl*) {
    const int row = list->selected;
    // With no row selected, or one past the end, nothing is removed.
    if (row < 0 || row >= list->rowCount()) return;
    CListItem* item = list->getItem(row);
    if (!item) return;
    // Removed by its text and not its row, because the list may have skipped lines.
    removeLibraryFolder(CStr(pluginFolderSection), item->text);
    fillList();
}
