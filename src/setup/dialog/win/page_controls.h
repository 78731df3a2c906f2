#pragma once
// The controls the setup dialog's pages put on their panel, each added to
// (and owned by) the panel with its handler.

#include <initializer_list>

#include "framework/base/str.h"
#include "framework/gui/delegate.h"
#include "framework/gui/list_box.h"

class CButton;
class CComboBox;
class CEdit;
class CPanel;

// A drop-down list of the entries with the position selected.
CComboBox* addChoiceList(CPanel* panel, int x, int y, int width, int height,
                         std::initializer_list<const char*> entries, int selected, CDelegate* onChange);
// A list of rows with check boxes; no row is selected.
CListBox* addCheckList(CPanel* panel, int x, int y, int width, int height, CListItemDelegate* onCheck);
CEdit* addTextField(CPanel* panel, int x, int y, int width, int height, const CStr& text, CDelegate* onChange);
CButton* addPushButton(CPanel* panel, const char* caption, int x, int y, int width, int height, CDelegate* onClick);

// A ticked row's key is 1, an unticked row's key goes.
void storeTicked(const CStr& section, const CStr& key, bool ticked);
