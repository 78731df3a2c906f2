/*
 * Builds the controls of the setup pages by one pattern: create the control on the panel's window,
 * fill in its state and handler, set its bounds and hand it to the panel as a child. The returned
 * pointer lets the page name the control or add rows afterwards; the panel keeps ownership, so
 * callers must not delete it.
 */
#include "setup/dialog/win/page_controls.h"

#include "editing/library_settings.h"
#include "framework/base/str_list.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/window.h"

CComboBox* addChoiceList(CPanel* panel, int x, int y, int width, int height,
                         std::initializer_list<const char*> entries, int selected, CDelegate* onChange) {
    CComboBox* list = new CComboBox(panel->window);
    for (const char* e : entries) list->addItem(CStr(e));
    // The position is stored as given and not compared with the entries: a caller may pass an
    // empty list and add its entries afterwards, as the CPU and record format lists do.
    list->selected = selected;
    list->onChange = onChange;
    list->setBounds(x, y, width, height);
    panel->addChild(list);
    return list;
}

CListBox* addCheckList(CPanel* panel, int x, int y, int width, int height, CListItemDelegate* onCheck) {
    CListBox* list = new CListBox(panel->window);
    list->checkBoxes = true;
    list->selected = -1;
    list->onCheck = onCheck;
    list->setBounds(x, y, width, height);
    panel->addChild(list);
    return list;
}

CEdit* addTextField(CPanel* panel, int x, int y, int width, int height, const CStr& text, CDelegate* onChange) {
    CEdit* field = new CEdit(panel->window);
    field->text = text;
    field->onChange = onChange;
    field->tabStop = true;
    field->setBounds(x, y, width, height);
    panel->addChild(field);
    return field;
}

CButton* addPushButton(CPanel* panel, const char* caption, int x, int y, int width, int height, CDelegate* onClick) {
    CButton* button = new CButton(panel->window);
    button->caption = caption;
    button->name = caption;
    button->onChange = onClick;
    button->setBounds(x, y, width, height);
    panel->addChild(button);
    return button;
}

void storeTicked(const CStr& section, const CStr& key, bool ticked) {
    if (ticked) writeSettingInt(section, key, 1);
    else deleteSetting(section, key);
}
