// The bars of a window stacked from the top: caption bar, menu bar, toolbar,
// then the client panel over the rest.

#include "framework/gui/dock_window.h"
#include "framework/gui/window.h"

namespace {
// Between the caption bar and what follows it.
const int kCaptionGap = 3;
}  // namespace

void CWindow::setMenuBar(CControl* bar) {
    if (!bar) return;
    CPanel::addChild(bar);
    menuBar = bar;
    int f = barFrameWidth();
    bar->x = f;
    bar->y = f + captionHeight + kCaptionGap;
    arrangeBars();
}

void CWindow::setToolbar(CControl* bar) {
    if (!bar) return;
    CPanel::addChild(bar);
    toolbar = bar;
    bar->setAnchors(anchorStretchX, barFrameWidth(), 0);
    arrangeBars();
}

int CWindow::barFrameWidth() const { return (flags & windowNoFrame) ? 0 : frameWidth; }

void CWindow::arrangeBars() {
    int f = barFrameWidth();
    bool toolbarShown = toolbar && toolbar->visible;
    int y;
    if ((flags & windowMaximized) && getDockWindow(this)) {
        // Docked and maximised: only the toolbar stays above the client.
        if (captionBar) captionBar->visible = false;
        if (menuBar) menuBar->visible = false;
        y = 0;
        if (toolbarShown) {
            toolbar->x = 0;
            toolbar->y = 0;
            toolbar->marginX = 0;
            y = toolbar->height;
        }
        f = 0;
    } else {
        y = f;
        if (captionBar) {
            captionBar->visible = true;
            captionBar->y = f;
            y = f + captionBar->height + kCaptionGap;
        }
        if (menuBar) {
            menuBar->visible = true;
            menuBar->y = y;
            y += menuBar->height;
        }
        if (toolbarShown) {
            toolbar->x = f;
            toolbar->y = y;
            toolbar->marginX = f;
            y += toolbar->height;
        }
    }
    client->setBounds(f, y, maxInt(0, width - 2 * f), maxInt(0, height - y - f));
    client->setAnchors(anchorStretch, f, f);
}
