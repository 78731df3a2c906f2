#include "framework/gui/toolbar.h"

#include "framework/gui/canvas.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/look_elements.h"

CToolbar::CToolbar(CWindow* w) : CPanel(w) { height = toolbarHeight; }

void CToolbar::paint(CCanvas* canvas, CRect r) {
    if (onPaint) onPaint->fire(this, canvas, r);
    else drawSkinItem(canvas, r, &lookToolBar, 0);
    // The handler runs once more here, before the children.
    CPanel::paint(canvas, r);
}
