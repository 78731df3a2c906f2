// The menu bar's two small window buttons stand in for the caption of a
// docked window while it is maximised.

#include <initializer_list>

#include "framework/gui/button.h"
#include "framework/gui/menu_bar.h"

void CMenuBar::setChildWindow(CWindow* w) {
    childWindow = w;
    for (CCaptionButton* b : {closeButton, restoreButton}) {
        if (!b) continue;
        b->targetWindow = w;
        b->visible = w != nullptr;
        b->repaint();
    }
}
