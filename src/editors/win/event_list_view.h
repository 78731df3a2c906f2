#pragma once
// The part editor's event list: the edited part's events one per row,
// selected by clicks and the arrow keys, deleted from its menu.

#include "arrangement/paint_record.h"
#include "framework/gui/control.h"

class CEditorComp;
class CScrollBar;

class CEventListView : public CPanel {
public:
    CEventListView(CWindow* window, CEditorComp* comp);

    void layout() override;
    void paintRows(CControl* sender, CCanvas* canvas, CRect r);
    bool keyHandler(CControl* sender, int* key, int modifiers);
    void rowMouseDown(CControl* sender, int x, int y, int modifiers);
    void rowMouseUp(CControl* sender, int x, int y, int buttons);
    bool wheelHandler(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void onScroll(CControl* sender);
    void deleteClicked(CControl* item) {
        if (onDelete) onDelete->fire(item);
    }

    CEditorComp* comp;
    int32_t rowCount = 0;
    int32_t rowHeight = 16;
    CControl* content;
    CScrollBar* scrollBar;
    // The editor's delete, run by the menu's "Delete".
    CDelegate* onDelete = nullptr;

private:
    // The rows recorded under the model lock, drawn after it is let go.
    CPaintRecord record;
};
