// The setup dialog's Global page: what the program starts with and the
// ten options of the check-box list.
#include "editing/library_settings.h"
#include "framework/gui/button.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/list_box.h"
#include "framework/gui/message_box.h"
#include "framework/gui/scroll_bar.h"
#include "setup/dialog/global_options.h"
#include "setup/dialog/setup_pages.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

// Fills the startup list and the option rows from one reading of the options, and stores each
// change as it is made. A ticked item is turned back into its row number by its place in the list,
// which is found by name among the content panel's children. storeGlobalRow then stores the tick
// and returns the kind of row, which selects what must happen at once in the running program.
CListBox* optionList(CPanel* content) {
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(content->children->next(n)))
        if (c->name == "options") return static_cast<CListBox*>(c);
    return nullptr;
}

}  // namespace

void CSetupDialog::buildGlobalPage(int y) {
    addTextLabel(content, 8, y, 64, CStr("Startup"));
    const COptionLines options;
    const int stored = options.value("startwith", 2);
    // startupPosition turns the stored value into a place in the list; startupValue in onStartWith
    // goes the other way, so the two must stay in step.
    CComboBox* startup = addChoiceList(content, 72, y, 160, 16, {}, startupPosition(stored),
                                       new CDelegate(this, &CSetupDialog::onStartWith));
    for (int i = 0; i < kStartupChoices; ++i) startup->addItem(CStr(startupChoiceName(i)));
    startup->name = "startup";
    y += 28;
    CListBox* list = addCheckList(content, 8, y, 256, 162, new CListItemDelegate(this, &CSetupDialog::saveOptions));
    // optionList searches for exactly this name and casts what it finds, so no other child of the
    // panel may use it.
    list->name = "options";
    // Rows are added in order from 0 because saveOptions uses an item's index as its global row
    // number.
    for (int row = 0; row < kGlobalRows; ++row)
        list->addItem(CStr(globalRowText(row)))->ticked = globalRowTicked(project, row, options);
}

void CSetupDialog::onStartWith(CControl* list) {
    CHandlerScope scope(this);
    const int position = static_cast<CComboBox*>(list)->selected;
    // A position below 0 or past the last choice writes nothing.
    if (position >= 0 && position < kStartupChoices)
        writeSettingInt(CStr("options"), CStr("startwith"), startupValue(position));
}

void CSetupDialog::saveOptions(CListItem* item) {
    CHandlerScope scope(this);
    CListBox* list = optionList(content);
    const int row = list ? list->rows->indexOf(item) : -1;
    // Covers both a list that was not found and an item that is not in it.
    if (row < 0) return;
    switch (storeGlobalRow(project, row, item->ticked)) {
        case kRowShowHints:
            if (app) app->showHints = item->ticked;
            break;
        case kRowRepaintAll:
            if (app) app->repaintAll();
            break;
        case kRowPageTabs:
            // The main window's idle lays its pages out again.
            project->raiseChange(changePage);
            break;
        case kRowAfterRestart:
            // The tick shows its new state behind the message.
            list->repaint();
            messageBox(this, CStr("Setup"), CStr("Changes will take effect after restart"), resultOk);
            break;
        default: break;
    }
}
