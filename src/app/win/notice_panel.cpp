/*
 * Stacks short text notices, one per line, in a panel of the main window that starts out hidden.
 * Adding a notice shows the panel and has the window lay itself out again, and releasing the mouse
 * on it drops the whole list and hides it.
 */
#include "app/notice_panel.h"

#include "app/main_window.h"
#include "framework/gui/canvas.h"

const char* const updatedNoticeText = "tonavoQV was updated. Click to dismiss.";
const char* const updateAvailableNoticeText = "A new version of tonavoQV is available. Update now?";
const char* const askAutoUpdateNoticeText = "Check for updates automatically? (Setup, Options)";

CNoticePanel::CNoticePanel(CMainWindow* w, CProject* p) : CPanel(w), mainWindow(w), project(p) {
    visible = false;
}

// A new layout is asked for only when the panel goes from hidden to shown; further notices just
// repaint it.
void CNoticePanel::addNotice(const CStr& text) {
    notices.add(text);
    if (!visible) {
        visible = true;
        if (mainWindow) mainWindow->resize();
    }
    repaint();
}

void CNoticePanel::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(rgbColor(52, 60, 72), r);
    const int line = 16;
    // Stops at the first row starting beyond the height: 40 pixels take rows 0 to 2.
    for (int i = 0; i < notices.count() && i * line < r.height(); ++i) {
        CRect t = makeRect(r.left + 8, r.top + 4 + i * line, r.right - 8, r.top + 4 + (i + 1) * line);
        canvas->drawText(rgbColor(230, 230, 230), notices.getAt(i), t, textLeft);
    }
}

// A click dismisses the notices.
void CNoticePanel::mouseUp(int x, int y, int buttons) {
    notices.clear();
    visible = false;
    if (mainWindow) {
        mainWindow->resize();
        mainWindow->repaint();
    }
}

void askAutoUpdateNotice(CNoticePanel* p) { p->addNotice(CStr(askAutoUpdateNoticeText)); }
void showUpdatedNotice(CNoticePanel* p) { p->addNotice(CStr(updatedNoticeText)); }
void showUpdateAvailableNotice(CNoticePanel* p) { p->addNotice(CStr(updateAvailableNoticeText)); }
