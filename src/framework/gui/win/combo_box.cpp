/*
 * Shows a box with a current choice and lets the user change it from a drop-down list, with spin
 * arrows, with Ctrl and the wheel, or by typing when it is editable. openList builds a popup
 * window, runs it until it closes, and only then applies the result. While the popup is up, its
 * handlers change just highlighted and accepted, and selected stays as it was. Entry text comes
 * from entries, and onItemText may replace it when it is shown, so a list can also be virtual,
 * with only a count.
 */
#include "framework/gui/combo_box.h"

#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"

namespace {

const int kRow = 16;
const int kTextInset = 4;
const int kArrowSize = 3;
// Never activated, Escape closes, no frame, background not filled.
const int32_t kListFlags = windowNoActivate | windowEscapeCloses | windowNoFrame | windowFrameOnly;

}  // namespace

CComboBox::CComboBox(CWindow* w) : CEdit(w), entries(new CStrList) {
    // The arrow of arrowOnHover follows the hover.
    hoverAware = true;
}

CComboBox::~CComboBox() {
    delete onItemText;
    delete onCount;
    delete onMenuButton;
    delete entries;
}

CLookElement* CComboBox::boxElement() { return element ? element : &lookDropDown; }

int CComboBox::count() { return useEntries ? entries->count() : virtualCount; }

void CComboBox::addItem(CStr t) { entries->add(t); }

// Returns an empty string for an index outside entries, which is what a virtual list gets until
// onItemText fills in the text.
CStr CComboBox::getItem(int index) {
    if (index < 0 || index >= entries->count()) return CStr();
    return entries->getAt(index);
}

CStr CComboBox::selectedText() {
    CStr t;
    if (selected >= 0 && selected < count()) t = getItem(selected);
    // Fired even when nothing is selected, so the handler must accept an index outside the list,
    // such as -1.
    if (onItemText) onItemText->fire(this, &t, selected);
    return t;
}

void CComboBox::paintFrame(CCanvas* canvas, CRect r) {
    if (frameStyle == comboFrameOutline) drawRoundFrame(canvas, boxElement()->fillColor, r);
    else if (frameStyle != comboFrameNone) drawSkinItem(canvas, r, boxElement(), 0);
}

void CComboBox::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    CLookElement* e = boxElement();
    // Arrows and the menu button are squares as wide as the box is high, and the mouse handlers
    // divide the box the same way.
    int h = r.height();
    // A colour set on the box wins; a negative textColour means to take it from the look, which
    // for the outline style is the window background's.
    Color textCol = textColour >= 0 ? textColour : frameStyle == comboFrameOutline ? lookWinBkgnd.textColor : e->textColor;
    // Only the focused box paints as an edit field; without focus, an editable box draws its text
    // like the others.
    if (editable && window && window->focused == this) {
        CEdit::paint(canvas, r);
    } else {
        paintFrame(canvas, r);
        CStr t = editable ? text : selectedText();
        canvas->drawText(textCol, t, textArea(r), alignment);
    }
    Color arrow = frameStyle == comboFrameOutline ? textCol : e->symbolColor;
    bool hovered = window && window->app && window->app->hovered == this;
    if (mode == comboDropDown && (!arrowOnHover || hovered))
        drawArrow(canvas, arrow, makeRect(r.right - h, r.top, r.right, r.bottom), arrowDown, kArrowSize);
    if (mode == comboSpin) {
        drawArrow(canvas, arrow, makeRect(r.right - 2 * h, r.top, r.right - h, r.bottom), arrowLeft, kArrowSize);
        drawArrow(canvas, arrow, makeRect(r.right - h, r.top, r.right, r.bottom), arrowRight, kArrowSize);
    }
    if (onMenuButton) canvas->drawText(arrow, "...", makeRect(r.left, r.top, r.left + h, r.bottom), 0);
}

void paintToolbarChooser(CComboBox* c, CCanvas* canvas, CRect r) {
    const int h = r.bottom - r.top;
    drawSkinItem(canvas, r, &lookToolBarControls, 0);
    const Color symbol = toolbarSymbol();
    int left = r.left;
    if (c->onMenuButton) {
        canvas->setPenColor(symbol);
        for (int dy = 6; dy <= 12; dy += 3) canvas->line(r.left + 5, r.top + dy, r.left + 12, r.top + dy);
        left += h;
    }
    // The number of arrow squares to keep free on the right; the text gets what is left between
    // them and the menu button.
    const int arrows = c->mode == comboSpin ? 2 : (c->mode == comboDropDown ? 1 : 0);
    const int right = r.right - arrows * h;
    canvas->drawText(toolbarText(), c->selectedText(),
                     makeRect(left + ((c->alignment & textLeft) ? kTextInset : 0), r.top,
                              right - ((c->alignment & textRight) ? kTextInset : 0), r.bottom),
                     c->alignment);
    if (arrows == 1) drawArrow(canvas, symbol, makeRect(r.right - h, r.top, r.right, r.bottom), arrowDown, kArrowSize);
    if (arrows == 2) {
        drawArrow(canvas, symbol, makeRect(r.right - 2 * h, r.top, r.right - h, r.bottom), arrowLeft, kArrowSize);
        drawArrow(canvas, symbol, makeRect(r.right - h, r.top, r.right, r.bottom), arrowRight, kArrowSize);
    }
}

CRect CComboBox::textArea(CRect r) const {
    const int h = r.height();
    // Uses mode as the number of arrow squares, so the numeric values of the mode constants
    // matter: a box 20 high with two arrows gives up 40 pixels on the right.
    const int right = r.right - mode * h - ((alignment & textRight) ? kTextInset : 0);
    return makeRect(r.left + (onMenuButton ? h : 0) + ((alignment & textLeft) ? kTextInset : 0), r.top, right, r.bottom);
}

void CComboBox::mouseDown(int mx, int my, int buttons) {
    if (buttons != mouseLeft) return;  // modifiers or a double click: ignored
    int w = width, h = height;
    if (editable && mx < w - h) {
        CEdit::mouseDown(mx, my, mouseLeft);
    } else if (mx < h && onMenuButton) {
        // Capture is let go before the handler runs, so that a menu or window it opens can receive
        // the mouse.
        if (window) window->setCapture(false);
        onMenuButton->fire(this);
    } else if (mode == comboNoArrow || mode == comboDropDown) {
        openList();
    } else if (mode == comboSpin && mx < w - 2 * h) {
        // In spin mode a press on the arrows does nothing here; mouseUp does the stepping on
        // release.
        openList();
    }
}

void CComboBox::choose(int index) {
    selected = index;
    if (editable) text = getItem(index);
    repaint();
    if (onChange) onChange->fire(this);
}

void CComboBox::mouseUp(int mx, int my, int) {
    int w = width, h = height;
    if (mode != comboSpin || mx < w - 2 * h || my < 0 || my >= h) return;
    // In a box 100 wide and 20 high, a release at x = 70 steps back and one at x = 90 steps
    // forward.
    int n = mx > w - h ? selected + 1 : selected - 1;
    // The lower limit comes first so that an empty list ends at -1, which equals an unset
    // selection and changes nothing.
    if (n < 0) n = 0;
    if (n > count() - 1) n = count() - 1;
    if (n == selected) return;
    choose(n);
}

bool CComboBox::wheel(int, int, int modifiers, int delta, int extra) {
    if (!(modifiers & modCtrl)) return false;
    // Reduced to one step, so an event moves by a single entry however large its delta is; a
    // positive value moves towards the start.
    int v = clampInt(delta != 0 ? delta : extra, -1, 1);
    int n = v > 0 ? selected - 1 : selected + 1;
    if (n >= 0 && n < count() && n != selected) {
        selected = n;
        repaint();
        if (onChange) onChange->fire(this);
    }
    // With Ctrl held the event counts as handled even at the ends of the list, where nothing
    // moves.
    return true;
}

// Runs the list from start to finish: it returns only after the popup has closed and been deleted.
// A popup that is already open blocks a second one.
void CComboBox::openList() {
    if (!window || !window->app || popup) return;
    // Fired before count() so that the handler can still fill the list or set its size.
    if (onCount) onCount->fire(this);
    int n = count();
    int listW = listWidth >= 0 ? listWidth : width;
    int full = n * kRow;
    // The list is at least one row high, even when empty. With 20 entries and visibleRows at 8,
    // full is 320 and listH is 128.
    int listH = maxInt(kRow, minInt(visibleRows * kRow, full));

    CPoint wp = window->getPosition(false);
    CPoint o = window->controlOrigin(this);
    CPoint at = window->nativeFrameOffset(makePoint(wp.x + o.x, wp.y + o.y + height));
    if (at.y + listH > getWorkArea().bottom) {
        // With the box's top at 700, a height of 20 and a list of 128, the list would start at
        // 720; taking off 148 puts it at 572, so it ends at 700, just where the box begins.
        at.y -= height + listH;  // no room below: above the box
        if (at.y < 0) at.y = 0;
    }

    popup = new CWindow(window->app, window, kListFlags, "", at.x, at.y, listW, listH);
    popup->onKeyDown = new CKeyDelegate(this, &CComboBox::listKeyDown);
    popup->onWheel = new CWheelDelegate(this, &CComboBox::listWheel);

    listBar = new CScrollBar(popup);
    listBar->setBounds(0, 0, kRow, listH);
    listBar->setAnchors(anchorRight | anchorStretchY, 0, 0);
    listBar->onChange = new CDelegate(this, &CComboBox::listBarChanged);
    // onChange is already connected while listPanel is still null, which is why listBarChanged
    // tests for it.
    listBar->setRange(full, listH);
    listBar->visible = full > listH;
    popup->addChild(listBar);

    listPanel = new CControl(popup);
    listPanel->setBounds(0, 0, listBar->visible ? listW - listBar->width : listW, listH);
    listPanel->onPaint = new CPaintDelegate(this, &CComboBox::paintList);
    listPanel->onMouseDown = new CMouseDelegate(this, &CComboBox::listMouseDown);
    listPanel->onMouseMove = new CMouseDelegate(this, &CComboBox::listMouseMove);
    listPanel->onMouseUp = new CMouseDelegate(this, &CComboBox::listMouseUp);
    popup->pressed = listPanel;  // moves reach it before any press
    popup->addChild(listPanel);

    window->setCapture(false);
    if (editable) {
        // Matches the typed text to the first equal entry, so the list opens on it; without a
        // match, selected stays as it was.
        for (int i = 0; i < entries->count(); ++i)
            if (entries->getAt(i) == text) {
                selected = i;
                break;
            }
    }
    accepted = false;
    // Reset first, because highlight ignores a row that is already highlighted and would then skip
    // scrolling to it.
    highlighted = -1;
    highlight(selected, false);

    // Blocks until the list closes; the lines below delete the popup and rely on this.
    popup->showPopup();

    // The members are cleared before the delete, so a handler that runs during it finds no list to
    // work on.
    CWindow* done = popup;
    popup = nullptr;
    listPanel = nullptr;
    listBar = nullptr;
    delete done;
    // Comes after the popup is gone, so an onChange handler may open the list again. Closing
    // without accepting, or accepting the same row, fires nothing.
    if (accepted && highlighted != selected) choose(highlighted);
    window->pressed = nullptr;
}

void CComboBox::listBarChanged(CControl*) {
    if (listPanel) listPanel->repaint();
}

// Moves the highlight and scrolls just far enough to show the row. Rows outside the list are
// ignored, so callers can step past either end without checking.
void CComboBox::highlight(int row, bool repaintList) {
    if (row == highlighted || row < 0 || row >= count()) return;
    highlighted = row;
    if (listBar && listPanel) {
        int y = row * kRow - listBar->position;
        int p = listPanel->height;
        // Puts the row at the bottom edge: row 10 in a panel 128 high needs position 160 - 128 +
        // 16 = 48.
        if (y + kRow > p) listBar->setPosition(row * kRow - p + kRow);
        else if (y < 0) listBar->setPosition(row * kRow);
    }
    if (repaintList && popup) popup->repaint();
}

void CComboBox::paintList(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookDropDownMenu, skinNoFrame);
    int y = -(listBar ? listBar->position : 0);
    int n = count();
    for (int i = 0; i < n; ++i, y += kRow) {
        // Rows out of view are skipped before their text is fetched, so onItemText fires only for
        // rows that show.
        if (y + kRow <= r.top || y >= r.bottom) continue;
        bool lit = i == highlighted;
        if (lit) drawSkinItem(canvas, makeRect(r.left, y, r.right, y + kRow), &lookDropDownMenuSelected, 0);
        CStr t = getItem(i);
        if (onItemText) onItemText->fire(this, &t, i);
        Color c = lit ? lookDropDownMenuSelected.textColor : lookDropDownMenu.textColor;
        canvas->drawText(c, t, makeRect(r.left + kTextInset, y, r.right, y + kRow), textLeft);
    }
    // The frame is drawn last so that partly visible rows don't cover it.
    drawSkinItem(canvas, r, &lookDropDownMenu, skinNoFill);
}

void CComboBox::listMouseDown(CControl*, int mx, int my, int buttons) {
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
    int row = (my + (listBar ? listBar->position : 0)) / kRow;
    if (row >= 0 && row < count() && row != highlighted) {
        // Set directly and not through highlight, since the row under the pointer needs no
        // scrolling.
        highlighted = row;
        if (popup) popup->repaint();
    }
}

void CComboBox::listMouseMove(CControl*, int mx, int my, int) {
    // With the bar at 40, a pointer at y = 20 is at 60 in the list, which is row 3.
    int row = (my + (listBar ? listBar->position : 0)) / kRow;
    if (row < 0 || row >= count()) row = -1;
    if (row != highlighted) {
        highlighted = row;
        if (popup) popup->repaint();
    }
}

void CComboBox::listMouseUp(CControl* panel, int mx, int my, int) {
    // A release outside the panel leaves the list open with nothing accepted.
    if (mx < 0 || mx >= panel->width || my < 0 || my >= panel->height) return;
    accepted = true;
    if (popup) popup->close();
}

bool CComboBox::listKeyDown(CControl*, int* key, int) {
    // A page is the number of whole rows that fit: 8 in a panel 128 high.
    int page = listPanel ? listPanel->height / kRow : 1;
    int n = count();
    switch (*key) {
        case keyPageDown: highlight(minInt(n - 1, highlighted + page), true); return true;
        case keyPageUp: highlight(maxInt(0, highlighted - page), true); return true;
        case keyReturn:
            accepted = true;
            if (popup) popup->close();
            return true;
        case keyEnd: highlight(n - 1, true); return true;
        case ::keyDown: highlight(highlighted + 1, true); return true;
        case ::keyUp: highlight(highlighted - 1, true); return true;
        case keyHome: highlight(0, true); return true;
        default: return false;  // Escape then closes without a choice
    }
}

bool CComboBox::listWheel(CControl*, int, int, int, int delta, int extra) {
    int v = clampInt(delta != 0 ? delta : extra, -1, 1);
    // Clamped to the ends here, since highlight would drop a row outside the list.
    highlight(minInt(count() - 1, maxInt(0, highlighted - v)), true);
    if (popup && listPanel && listBar) {
        // The pointer rests on the highlighted row, so the next move keeps it.
        CPoint p = popup->getPosition(true);
        // Aims 8 pixels down, the middle of a 16 pixel row, and 8 pixels in from the panel's right
        // edge.
        setCursorPosition(p.x + listPanel->width - 8, p.y + highlighted * kRow - listBar->position + 8);
    }
    return true;
}
