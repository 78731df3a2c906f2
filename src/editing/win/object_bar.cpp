/*
 * Paints the object bar and its small widgets, and provides the builders that place them from left
 * to right. Most builders create a control, set its bounds and add it as a child; some advance the
 * running nextX, others an x of the caller's, and some leave the advance to the caller. Widgets
 * registered in items are in addition polled by refresh. Clearing the bar resets the running
 * position and that list together with the children.
 */
#include "editing/win/object_bar.h"

#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"

namespace {

constexpr int32_t kBarBackground = 4;  // the window background shows below the bar

int32_t captionWidth(CWindow* window, const CStr& text) {
    if (window && window->canvas) return window->canvas->textWidth(text);
    // Without a window canvas the text is measured on a throwaway one-pixel bitmap, whose canvas
    // is there just for that.
    CBitmap probe(1, 1, 32);
    return probe.canvas->textWidth(text);
}

}  // namespace

void CObjectBarSeparator::paint(CCanvas* canvas, CRect r) {
    // The line stands in the middle: a 16-pixel separator at 20 draws it at 28.
    const int32_t x = r.left + (r.right - r.left) / 2;
    canvas->setPenColor(lookObjectBar.separatorColor);
    canvas->line(x, r.top, x, r.bottom);
}

void CObjectBarLabel::paint(CCanvas* canvas, CRect r) {
    // The 4-pixel margin goes on the side the text is aligned to.
    const CRect inner = alignment == textRight ? makeRect(r.left, r.top, r.right - 4, r.bottom)
                                               : makeRect(r.left + 4, r.top, r.right, r.bottom);
    // The clip is in device coordinates, hence the added origin. It keeps a long caption inside
    // the label and is put back below for the controls painted next.
    const CRect old = canvas->intersectClip(makeRect(r.left + canvas->originX, r.top + canvas->originY,
                                                     r.right + canvas->originX, r.bottom + canvas->originY));
    canvas->drawText(lookObjectBar.textColor, text, inner, alignment);
    canvas->clip = old;
}

void CObjectBarField::paint(CCanvas* canvas, CRect r) {
    // With the focus the plain editor paints, so caret and selection show; otherwise the field
    // looks like a skinned value.
    if (isFocused()) {
        CEdit::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookObjectBarValue, 0);
    canvas->drawText(lookObjectBarValue.textColor, text, makeRect(r.left + 4, r.top, r.right, r.bottom), textLeft);
}

void CObjectBarValueBox::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CEdit::paint(canvas, r);
        return;
    }
    CStr shown = prefix + valueText() + suffix;
    // The handler gets the finished text, prefix and suffix included, and may replace it; the
    // value itself stays as it is.
    if (onFormat) onFormat->fire(this, &shown, value);
    drawSkinItem(canvas, r, &lookObjectBarValue, 0);
    canvas->drawText(lookObjectBarValue.textColor, shown, makeRect(r.left + 4, r.top, r.right, r.bottom), textLeft);
}

CObjectBar::CObjectBar(CWindow* w, CComp* o, CEditState* s) : CPanel(w), owner(o), part(nullptr), editState(s) {
    collected.count = 0;
}

// The list does not own its widgets, so only the entries go here.
CObjectBar::~CObjectBar() { items.clear(); }

void CObjectBar::paint(CCanvas* canvas, CRect r) {
    // In a bar 41 high the background covers rows 37 to 40 and the skin then paints down to row
    // 37, which leaves three rows of background visible. Children come last, on top of both.
    canvas->fillRect(lookWinBkgnd.fillColor, makeRect(r.left, r.bottom - kBarBackground, r.right, r.bottom));
    drawSkinItem(canvas, makeRect(r.left, r.top, r.right, r.bottom - 3), &lookObjectBar, 0);
    CPanel::paint(canvas, r);
}

void CObjectBar::deleteChildren() {
    nextX = 4;
    // The list is emptied before the children are deleted, or refresh would poll widgets that no
    // longer exist.
    items.clear();
    CPanel::deleteChildren();
}

void CObjectBar::addSeparator() {
    // A skin without separators gets no control, but nextX still moves by 16, so the layout is the
    // same under either skin.
    if (lookObjectBar.separator != 0) {
        CObjectBarSeparator* s = new CObjectBarSeparator(window);
        s->setBounds(nextX, 0, 16, height > 3 ? height - 3 : 0);
        // The separator's height follows the bar's, less 3 pixels.
        s->setAnchors(anchorStretchY, 0, 3);
        addChild(s);
    }
    nextX += 16;
}

CObjectBarLabel* CObjectBar::addLabel(const CStr& caption) {
    CObjectBarLabel* l = new CObjectBarLabel(window);
    l->text = caption;
    l->alignment = textLeft;
    // nextX is left alone, so the caller can put a control under the caption at the same x.
    l->setBounds(nextX, top, 64, 16);
    addChild(l);
    return l;
}

CObjectBarField* CObjectBar::addField(const CStr& caption, const CStr& text, int32_t width, int32_t h) {
    addLabel(caption);
    int32_t y = top + 16;
    // Captions beside the field: the field stays on the caption's line and starts 8 pixels after
    // its measured width. Captions above put it 16 pixels lower at the same x.
    if (!captionsAbove) {
        y = top;
        nextX += captionWidth(window, caption) + 8;
    }
    CObjectBarField* f = new CObjectBarField(window);
    f->text = text;
    f->setBounds(nextX, y, width, h);
    addChild(f);
    nextX += width;
    return f;
}

// Moves only the caller's x: from 4 with width 64 it goes to 76, while nextX stays.
void CObjectBar::addCaption(int32_t* x, int32_t y, int32_t width, const CStr& caption) {
    CObjectBarLabel* l = new CObjectBarLabel(window);
    l->text = caption;
    l->setBounds(*x, y, width, 16);
    addChild(l);
    *x += width + 8;
}

CControl* CObjectBar::addCaptionedControl(CControl* control, const CStr& caption, int32_t* x, int32_t* y,
                                          int32_t width, int32_t h, bool horizontal) {
    CObjectBarLabel* l = new CObjectBarLabel(window);
    l->text = caption;
    l->setBounds(*x, *y, width, 16);
    addChild(l);
    // A null control leaves just the caption, and the position still advances.
    if (control) {
        control->setBounds(*x, *y + 16, width, h);
        addChild(control);
    }
    // A row advances by the width and 8 pixels; a column by 40, which holds the 16-pixel caption
    // and a control of up to 24.
    if (horizontal)
        *x += width + 8;
    else
        *y += 40;
    return control;
}

CObjectBarField* CObjectBar::addCaptionedField(int32_t* x, int32_t y, int32_t width, const CStr& caption,
                                               const CStr& text, CDelegate* onChange) {
    CObjectBarLabel* l = new CObjectBarLabel(window);
    l->text = caption;
    l->setBounds(*x, y, width, 16);
    addChild(l);
    CObjectBarField* f = new CObjectBarField(window);
    f->text = text;
    f->selectAllOnFocus = true;
    f->onChange = onChange;
    f->setBounds(*x, y + 16, width, 18);
    addChild(f);
    *x += width;
    // The separator is placed at nextX, not at x, so showSelection passes nextX itself: from 4
    // with width 44 it goes to 48, then to 64 after the separator.
    addSeparator();
    return f;
}

CButton* CObjectBar::addIconButton(int32_t glyph, int32_t x, int32_t y, CDelegate* onChange) {
    CButton* b = new CButton(window);
    b->setBounds(x, y, 16, 16);
    b->hoverAware = true;
    // The tag selects the glyph in paintIconButton and also tells the click handlers which button
    // was pressed.
    b->tag = glyph;
    b->onPaint = new CPaintDelegate(this, &CObjectBar::paintIconButton);
    b->onChange = onChange;
    addChild(b);
    return b;
}

void CObjectBar::addItem(CControl* widget) {
    // Registers for polling only; adding the widget as a child is a separate step.
    if (widget) items.add(widget);
}

void CObjectBar::refresh() {
    CListNode* n = nullptr;
    // A null node starts the walk at the head, and a null widget ends it.
    while (CControl* c = static_cast<CControl*>(items.next(n)))
        if (c->pollChanged()) c->repaint();
}

void CObjectBar::paintIconButton(CControl* button, CCanvas* canvas, CRect r) {
    const Color c = lookObjectBar.symbolColor;
    // Pressed wins over hovered, so a held button shows the filled shape only.
    if (window && window->pressed == button)
        fillRoundRect(canvas, c, r);
    else if (window && window->app && window->app->hovered == button)
        drawRoundFrame(canvas, c, r);
    // 11 and 13, like 12 and 14, look the same but stay distinct because the length and move
    // handlers test different tags. A tag not listed draws the background alone.
    switch (button->tag) {
    case 11:
    case 13: drawArrow(canvas, c, r, arrowLeft, 3); break;
    case 12:
    case 14: drawArrow(canvas, c, r, arrowRight, 3); break;
    case 41: drawArrow(canvas, c, r, arrowUp, 4); break;
    case 42: drawArrow(canvas, c, r, arrowDown, 4); break;
    case 43: drawArrowDotted(canvas, c, r, arrowUp, 4); break;
    case 44: drawArrowDotted(canvas, c, r, arrowDown, 4); break;
    default: break;
    }
}
