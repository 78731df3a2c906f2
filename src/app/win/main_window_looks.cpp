// The main window's looks: the images derived at every look change, its
// own surface, the caption icon and the About box.
#include <windows.h>


#include "app/image_holder.h"
#include "app/look_images.h"
#include "app/main_bar.h"
#include "app/main_look_elements.h"
#include "app/main_menu_bar.h"
#include "app/main_window.h"
#include "app/shell_rules.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dialog.h"
#include "framework/gui/divider.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/look.h"
#include "framework/gui/window_skin.h"

namespace {

// Both tests must pass: a fill style is set and the colour is not -2. For lookMainBar the answer
// decides whether the caption, menu bar and icon share the main bar's surface or draw their own
// background.
bool hasFill(const CLookElement& e) { return e.fill != lookFillNone && e.fillColor != -2; }

}  // namespace

// The two icon bitmaps have the old look's background baked in, so they are dropped here. Setting
// them to null makes paintIcon build each one again when it is next needed; a stale pointer would
// be painted after its delete.
void CMainWindow::updateImages() {
    if (app && app->look) buildLookImages(app->look);
    delete iconActive;
    delete iconInactive;
    iconActive = iconInactive = nullptr;
    if (transportPanel) transportPanel->repaint();
}

// Paints from back to front: the border strips, the skin frame, the top band, then the main bar
// surface. Later steps cover earlier ones, so the order matters.
void CMainWindow::paintClient(CControl*, CCanvas* canvas, CRect r) {
    const Color back = lookWinBkgnd.fillColor;
    const int f = 3, w = width, h = height;
    canvas->fillRect(back, makeRect(0, 0, w, f + 20 + f));
    canvas->fillRect(back, makeRect(0, 0, f, h));
    canvas->fillRect(back, makeRect(w - f, 0, w, h));
    canvas->fillRect(back, makeRect(0, h - f, w, h));
    // The frame is drawn only for a window that is not docked, not maximised and not marked as
    // frameless.
    const bool docked = getDockWindow(this) != nullptr;
    if (!docked && !(flags & windowMaximized) && !(flags & windowNoFrame))
        drawSkinItem(canvas, makeRect(0, 0, w, h), &lookWinBkgnd, skinNoFill);
    // Starts f pixels in from the left, top and right, so this fill leaves the outermost 3 pixels
    // of the frame just drawn.
    canvas->fillRect(back, makeRect(f, f, w - f, 147));
    // The caption, menu bar and main bar on one surface.
    if (hasFill(lookMainBar)) drawSkinItem(canvas, makeRect(f, f, w - f, 81), &lookMainBar, 0);
}

// When docked, the caption counts as active only if this is the dock frame's active window and the
// frame's own window has the focus.
void CMainWindow::paintCaptionBar(CControl*, CCanvas* canvas, CRect r) {
    bool active = hasFocus();
    if (CDockWindow* frame = getDockWindow(this))
        active = frame->activeWindow == this && frame->window && frame->window->hasFocus();
    // With a main-bar fill the caption stays on that one surface.
    if (active && !hasFill(lookMainBar)) drawSkinItem(canvas, r, &lookCaption, 0);
    const Color text = active ? lookCaption.textColor : windowTextColor();
    // The icon gets a square as wide as the caption is high, and the text starts right after it.
    const int icon = r.bottom - r.top;
    paintIcon(this, canvas, makeRect(r.left, r.top, r.left + icon, r.bottom));
    canvas->drawText(text, name, makeRect(r.left + icon, r.top, r.right, r.bottom), textLeft);
}

// With a main bar fill only the items are painted, so the surface from paintClient stays visible.
// Otherwise the qualified call picks the base version; the override in CMainMenuBar would call
// back here without end.
void CMainWindow::paintMenuBarBack(CMenuBar* bar, CCanvas* canvas, CRect r) {
    if (hasFill(lookMainBar))
        bar->paintMenuBarItems(canvas, r);
    else
        bar->CMenuBar::paintMenuBarBackground(canvas, r);
}

CMainMenuBar::CMainMenuBar(CMainWindow* w) : CMenuBar(w), owner(w) {}

void CMainMenuBar::paintMenuBarBackground(CCanvas* canvas, CRect r) {
    if (owner)
        owner->paintMenuBarBack(this, canvas, r);
    else
        CMenuBar::paintMenuBarBackground(canvas, r);
}

void CMainWindow::paintIcon(CControl*, CCanvas* canvas, CRect r) {
    const bool active = hasFocus();
    // A reference to the member pointer, so the bitmap made below is kept for later paints.
    CBitmap*& icon = active ? iconActive : iconInactive;
    if (!icon) {
        icon = new CBitmap(20, 20, 32);
        const CRect all = makeRect(0, 0, 20, 20);
        if (hasFill(lookMainBar))
            drawSkinItem(icon->canvas, all, &lookMainBar, skinNoFrame);
        else if (active)
            drawSkinItem(icon->canvas, all, &lookCaption, skinNoFrame);
        else
            icon->canvas->fillRect(lookWinBkgnd.fillColor, all);
        // GDI may batch its drawing. The background must have reached the bitmap before the blend
        // touches the pixels directly.
        GdiFlush();
        CPaletteRunImage image;
        makeBuiltinIcon(&image);
        blendPaletteImage(image, icon->pixels, icon->canvas->dibStride, 20, 20);
    }
    // Centres the 20 pixel icon vertically: in a rectangle 26 high it starts 3 below the top.
    const int top = r.top + (r.bottom - r.top - 20) / 2;
    canvas->blit(icon, r.left, top, 0, 0, 20, 20);
}

void showAboutBox(CWindow* owner) {
    if (!owner || !owner->app) return;
    CDialog* d = new CDialog(owner, CStr("About"), windowCaption | windowCentre);
    const CStr trademarks("ASIO and VST are trademarks of their respective owners");
    const int width = 288;
    d->setSize(width, 20 + 216);
    // Returns the label so that a caller can still set anchors on it. Callers pass width - 16,
    // here 272, which leaves 8 pixels on either side.
    auto label = [d](const CStr& text, int y, int w) {
        CLabel* l = new CLabel(d);
        l->caption = text;
        l->setBounds(8, y, w, 18);
        d->addChild(l);
        return l;
    };
    label(programTitle(), 8, width - 16);
    auto divider = [d, width](int y) {
        CDivider* v = new CDivider(d);
        v->orientation = dividerHorizontal;
        v->setBounds(0, y, width, 5);
        d->addChild(v);
    };
    divider(40);
    label(trademarks, 56, width - 16)->setAnchors(anchorStretchX, 8, 0);
    // The amplifier models are the program's own.
    label(CStr("Guitar amplifier models by QV Software"), 76, width - 16);
    divider(108);
    label(CStr("Copyright QV Software"), 124, width - 16);
    label(CStr("All rights reserved"), 144, width - 16);
    if (CControl* ok = addDialogButton(d, textOk, resultOk, 104, 176))
        ok->setBounds(ok->x, ok->y, 64, 24);
    // Returns once the dialog has ended, so the delete comes after its last use.
    d->runModal();
    delete d;
}
