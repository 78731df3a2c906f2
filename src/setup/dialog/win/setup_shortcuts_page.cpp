// The setup dialog's Shortcuts page: the key command table grouped by
// context; the chosen command's key and modifiers are edited in place, so
// the new key works at once, and recorded in [shortcuts] for the next start.
#include "framework/gui/button.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/edit.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/key_names.h"
#include "framework/gui/list_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/tree_view.h"
#include "setup/dialog/shortcut_rules.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

namespace {

const int32_t kModifierRows[3] = {modShift, modCtrl, modAlt};

}  // namespace

void CSetupDialog::buildShortcutsPage(int y) {
    addTextLabel(content, 8, y, 160, CStr("Actions"));
    addTextLabel(content, 184, y, 160, CStr("Key"));
    y += 20;
    actionTree = new CTreeView(this);
    actionTree->name = "actions";
    actionTree->tabStop = true;
    actionTree->setBounds(8, y, 160, 260);
    actionTree->onChange = new CDelegate(this, &CSetupDialog::showShortcut);
    content->addChild(actionTree);
    buildActionTree();

    keyField = addTextField(content, 184, y, 80, 18, CStr(), new CDelegate(this, &CSetupDialog::onShortcutKey));
    keyField->name = "key";
    keyField->selectAllOnFocus = true;
    keyField->upperCase = true;
    keyField->notifyEachChange = true;
    keyField->notifyOnlyIfChanged = false;
    keyField->onKeyDown = new CKeyDelegate(this, &CSetupDialog::onShortcutFieldKey);
    y += 20;
    addTextLabel(content, 184, y, 160, CStr("Modifiers"));
    y += 20;
    modifierList = addCheckList(content, 184, y, 80, 50, new CListItemDelegate(this, &CSetupDialog::onModifier));
    modifierList->name = "modifiers";
    modifierList->tabStop = true;
    modifierList->vbar->visible = false;
    for (const char* row : {"Shift", "Ctrl", "Alt"}) modifierList->addItem(CStr(row));

    setFocusedChild(actionTree);
    showShortcut(actionTree);
}

void CSetupDialog::buildActionTree() {
    for (int g = 0; g < kShortcutGroups; ++g) actionTree->root->addChild(CStr(shortcutGroupName(g)));
    CListNode* n = nullptr;
    while (CTreeNode* group = static_cast<CTreeNode*>(actionTree->root->children->next(n))) addGroupActions(group);
}

void CSetupDialog::addGroupActions(CTreeNode* group) {
    const int32_t context = shortcutGroupContext(actionTree->root->children->indexOf(group));
    for (CKeyCommand* k : listItems<CKeyCommand>(project->keyCommands)) {
        if (k->context != context) continue;
        CTreeNode* node = group->addChild(k->caption);
        node->expandable = false;
        node->userData = k;
    }
}

void CSetupDialog::showShortcut(CControl*) {
    if (!actionTree || !keyField || !modifierList) return;
    CTreeNode* node = actionTree->selected;
    CKeyCommand* k = node ? static_cast<CKeyCommand*>(node->userData) : nullptr;
    // The table lives as long as the project root; checked all the same.
    if (k && project->keyCommands.indexOf(k) < 0) k = nullptr;
    shortcutCommand = k;
    shortcutKeyBefore = k ? k->key : 0;
    keyField->text = k ? keyCodeToName(k->key) : CStr();
    keyField->undoText = keyField->text;
    keyField->caret = keyField->text.length() - 1;
    keyField->selection = 0;
    keyField->enabled = k != nullptr;
    modifierList->enabled = k != nullptr;
    for (int i = 0; i < 3; ++i) modifierList->getItem(i)->ticked = k && (k->modifiers & kModifierRows[i]) != 0;
    content->repaint();
}

void CSetupDialog::onShortcutKey(CControl*) {
    CHandlerScope scope(this);
    if (!shortcutCommand || !keyField) return;
    // Each keystroke is taken as typed; the focus leaving ends the edit.
    if (keyField->isFocused())
        takeShortcutKeyText(shortcutCommand, keyField->text);
    else
        finishShortcutEdit();
}

void CSetupDialog::finishShortcutEdit() {
    if (!shortcutCommand || !keyField) return;
    // Left with a name of no key, the command has none.
    takeShortcutKeyText(shortcutCommand, keyField->text);
    shortcutKeyBefore = shortcutCommand->key;
}

bool CSetupDialog::onShortcutFieldKey(CControl*, int* key, int) {
    if (!shortcutCommand || !keyField || !key || *key != keyEscape) return false;
    // The field puts back the text it had; the command its key.
    if (shortcutCommand->key != shortcutKeyBefore) {
        shortcutCommand->key = shortcutKeyBefore;
        writeShortcut(shortcutCommand);
    }
    return false;
}

void CSetupDialog::onModifier(CListItem* row) {
    CHandlerScope scope(this);
    const int i = modifierList ? modifierList->rows->indexOf(row) : -1;
    if (i < 0 || i > 2) return;
    if (!shortcutCommand) {
        row->ticked = false;  // no command: nothing to tick
        return;
    }
    toggleShortcutModifier(shortcutCommand, kModifierRows[i]);
    row->ticked = (shortcutCommand->modifiers & kModifierRows[i]) != 0;
}
