#include "app/page_tabs.h"

#include "app/docker.h"
#include "app/main_window.h"
#include "engine/list_items.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"

void CPageTabs::paint(CCanvas* canvas, CRect r) {
    if (!docker) return;
    const bool modular = docker->isModularTabShown();
    int32_t left = r.left;
    for (int32_t i = 0; i < docker->pageCount(); ++i) {
        CDockPage* p = docker->page(i);
        if (!p || (i == 0 && !modular)) continue;
        if (p->value <= 0) p->value = canvas->textWidth(p->getName()) + 16;
        const CRect tab = makeRect(left, r.top, left + p->value, r.bottom);
        const bool current = i == docker->currentPage;
        drawSkinItem(canvas, tab, current ? &lookMenuTabSel : &lookMenuTab, 0);
        canvas->drawText(current ? lookMenuTabSel.textColor : lookMenuTab.textColor, p->getName(), tab, 0);
        if (i == dragTarget) canvas->fillRect(lookMenuTabSel.textColor, makeRect(tab.left, tab.top, tab.left + 2, tab.bottom));
        left += p->value;
    }
}

void CPageTabs::mouseDown(int x, int y, int buttons) {
    if (docker && docker->mainWindow) docker->mainWindow->onTabMouseDown(this, x, y, buttons);
}

void CPageTabs::mouseMove(int x, int y, int buttons) {
    if (docker && docker->mainWindow) docker->mainWindow->onTabMouseMove(this, x, y, buttons);
}

void CPageTabs::mouseUp(int x, int y, int buttons) {
    if (docker && docker->mainWindow) docker->mainWindow->onTabMouseUp(this, x, y, buttons);
}

bool CPageTabs::wheel(int, int, int, int delta, int extra) {
    if (!docker || !docker->mainWindow) return false;
    docker->mainWindow->onTabWheel(delta != 0 ? delta : extra);
    return true;
}
