/*
 * Places a panel's children in a column or a row, laying out each nested panel before its size is
 * read, so that sizes settle from the inside out. The running position and the furthest edge then
 * give the auto-sized width and height.
 */
#include "mixer/win/stack_panel.h"

#include "engine/list_items.h"

CStackPanel::CStackPanel(CWindow* window, int mode, int inset, int gap)
    : CPanel(window), inset(inset), gap(gap), mode(mode) {}

void CStackPanel::layout() {
    CPanel::layout();
    if (mode == stackColumn) {
        int y = inset, right = 0;
        for (CControl* c : listItems<CControl>(*children)) {
            c->x = inset;
            c->y = y;
            if (c->isContainer()) static_cast<CPanel*>(c)->layout();
            y += c->height;
            if (c->x + c->width > right) right = c->x + c->width;
        }
        if (anchors & anchorAutoWidth) width = marginX + inset + right;
        if (anchors & anchorAutoHeight) height = marginY + inset + y;
    } else if (mode == stackRow) {
        int x = inset, bottom = 0;
        for (CControl* c : listItems<CControl>(*children)) {
            c->x = x;
            c->y = inset;
            if (c->isContainer()) static_cast<CPanel*>(c)->layout();
            // With inset 4, gap 2 and widths 30 and 50 the children start at 4 and 40 and x ends
            // at 96, trailing inset and gap included.
            x += c->width + inset + gap;
            if (c->y + c->height > bottom) bottom = c->y + c->height;
        }
        if (anchors & anchorAutoWidth) width = marginX + inset + x;
        if (anchors & anchorAutoHeight) height = marginY + inset + bottom;
    } else if (anchors & anchorAutoHeight) {
        int bottom = 8;
        for (CControl* c : listItems<CControl>(*children))
            if (c->y + c->height > bottom) bottom = c->y + c->height;
        height = bottom + marginY;
    }
}
