// The setup dialog's Browser page: the library folders of one category,
// added with a folder chooser and removed by row.
#include "editing/library_settings.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/file_window.h"
#include "framework/gui/list_box.h"
#include "setup/folders/folder_rules.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

// Shows the folders of the current category and changes them through two buttons. Choosing another
// category stores its index and asks for a rebuild, which reads the rows again, so no handler
// edits the visible list itself. Add and Del change the stored folders, raise the library change
// for the category and then ask for the same rebuild. Each handler holds a scope, so the rebuild
// comes from a later timer tick.
void CSetupDialog::buildBrowserPage(int y) {
    CComboBox* categories = addChoiceList(content, 8, y, 128, 18, {}, browserCategory,
                                          new CDelegate(this, &CSetupDialog::onBrowserCategory));
    categories->name = "category";
    categories->mode = comboSpin;
    for (int i = 0; i < kBrowserCategories; ++i) categories->addItem(CStr(browserCategoryName(i)));
    // The folder list's buttons share the category's row.
    buildFolderList(browserCategoryCode(browserCategory), 8, &y);
}

void CSetupDialog::onBrowserCategory(CControl* list) {
    CHandlerScope scope(this);
    browserCategory = static_cast<CComboBox*>(list)->selected;
    requestRebuild();
}

void CSetupDialog::buildFolderList(int32_t category, int x, int* y) {
    const int left = x;
    CListBox* list = new CListBox(this);
    list->name = "folders";
    list->showHorizontal = true;
    list->selected = -1;  // "Del" removes only a row the user chose
    CButton* add = addPushButton(content, "Add", x, *y, 40, 18, new CDelegate(this, &CSetupDialog::onAddFolder));
    // The handlers take the category from the tag, so a click acts on the category whose rows are
    // shown.
    add->tag = category;
    // 52 is Del's margin of 8, its width of 40 and the gap of 4, so the pair stays together at the
    // right edge.
    add->setAnchors(anchorRight, 52, 0);
    x += 44;
    CButton* del = addPushButton(content, "Del", x, *y, 40, 18, new CDelegate(this, &CSetupDialog::onRemoveFolder));
    del->tag = category;
    del->setAnchors(anchorRight, 8, 0);
    *y += 24;
    CStrList rows;
    libraryFolderRows(category, &rows);
    for (CStrItem* row : listItems<CStrItem>(rows.list)) list->addItem(row->text);
    // With y starting at 8, the button row moves it to 32, where the list begins.
    list->setBounds(left, *y, 32, 98);
    list->setAnchors(anchorStretchX, 8, 0);
    content->addChild(list);
    folderList = list;
    *y += list->height + 8;
}

void CSetupDialog::onAddFolder(CControl* button) {
    CHandlerScope scope(this);
    const int32_t category = button->tag;
    CFileWindow* chooser = new CFileWindow(this, CStr("Add folder"));
    chooser->showFiles = false;
    chooser->mustExist = false;
    runningChild = chooser;
    const bool ok = chooser->runModal();
    runningChild = nullptr;
    // The folder must be read before the chooser is deleted; whether the user accepted it is
    // tested only when it is added.
    CStr folder = chooser->getFolder();
    delete chooser;
    // A drive's root keeps its "\".
    while (folder.length() > 3 && folder.text()[folder.length() - 1] == '\\') folder = folder.mid(0, folder.length() - 1);
    if (ok && !folder.isEmpty()) addLibraryFolder(category, folder, folderOwnName(folder));
    project->raiseLibraryChange(category);
    requestRebuild();
}

void CSetupDialog::onRemoveFolder(CControl* button) {
    CHandlerScope scope(this);
    CListBox* list = folderList;
    // A freshly built list has no selection (-1), so Del does nothing until a row is chosen.
    if (!list || list->selected < 0 || list->selected >= list->rowCount()) return;
    CListItem* row = list->getItem(list->selected);
    if (!row) return;
    // The row belongs to the list, and its text is still valid here because the scope holds the
    // rebuild back.
    removeLibraryFolder(button->tag, row->text);
    project->raiseLibraryChange(button->tag);
    requestRebuild();
}
