/*
 * Draws the row of page tabs and leaves the handling of mouse input to the main window. Painting
 * walks the docker's pages twice: first to add up the widths for the strip behind the tabs, then
 * to place each tab and the drop mark of a drag. The hint box comes last, at the right end, so it
 * covers any tab it overlaps.
 */
#include "app/page_tabs.h"

#include "app/docker.h"
#include "app/main_look_elements.h"
#include "app/main_window.h"
#include "engine/list_items.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"

void CPageTabs::paint(CCanvas* canvas, CRect r) {
    if (!docker) return;
    const bool modular = docker->isModularTabShown();
    // Each shown tab's width: its name + 16, measured once per page.
    int32_t total = 0;
    for (int32_t i = 0; i < docker->pageCount(); ++i) {
        CDockPage* p = docker->page(i);
        // Both passes must skip the same pages, or the strip would not match the tabs drawn on it.
        if (!p || (i == 0 && !modular)) continue;
        // A 50 pixel name stores 66, which later paints reuse; a changed name is measured again
        // only once value is back at 0 or below.
        if (p->value <= 0) p->value = canvas->textWidth(p->getName()) + 16;
        total += p->value;
    }
    if (lookMainBar.fill == lookFillNone) canvas->fillRect(lookWinBkgnd.fillColor, r);
    if (total > 0) drawSkinItem(canvas, makeRect(r.left, r.top, r.left + total, r.bottom), &lookTabs, 0);
    int32_t left = r.left;
    for (int32_t i = 0; i < docker->pageCount(); ++i) {
        CDockPage* p = docker->page(i);
        if (!p || (i == 0 && !modular)) continue;
        // The inset leaves two pixels between neighbours: widths 66 and 40 from x 0 give 1 to 65
        // and 67 to 105.
        const CRect tab = makeRect(left + 1, r.top, left + p->value - 1, r.bottom);
        const bool current = i == docker->currentPage;
        if (current) drawSkinItem(canvas, tab, &lookTabsSel, 0);
        canvas->drawText(current ? lookTabsSel.textColor : lookTabs.textColor, p->getName(), tab, 0);
        // A negative dragSource draws no mark; a target equal to the source gets it on the right
        // edge.
        if (i == dragTarget && dragSource >= 0) {
            // Where the dragged tab would go: before a tab left of it, after one right of it.
            const int32_t x = dragTarget < dragSource ? left - 1 : left + p->value - 1;
            canvas->fillRect(colorRed, makeRect(x, r.top, x + 1, r.bottom));
        }
        left += p->value;
    }
    if (window && window->app && window->app->showHints && !hint.isEmpty()) {
        const int32_t w = canvas->textWidth(hint) + 16;
        const CRect box = makeRect(r.right - 4 - w, r.top, r.right - 4, r.bottom);
        const Color fill = brightenColor(lookWinBkgnd.fillColor, -16);
        // Cut corners: the box less its four corner pixels.
        canvas->fillRect(fill, makeRect(box.left + 1, box.top, box.right - 1, box.bottom));
        canvas->fillRect(fill, makeRect(box.left, box.top + 1, box.right, box.bottom - 1));
        canvas->drawText(lookWinBkgnd.textColor, hint, box, 0);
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

// extra counts only when delta is 0.
bool CPageTabs::wheel(int, int, int, int delta, int extra) {
    if (!docker || !docker->mainWindow) return false;
    docker->mainWindow->onTabWheel(delta != 0 ? delta : extra);
    return true;
}
