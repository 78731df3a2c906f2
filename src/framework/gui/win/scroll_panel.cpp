/*
 * Scrolls a content panel with two bars. layout() measures the content's children and hands their
 * extent to the bars, whose positions are copied into the content's scroll offsets, both there and
 * when the user moves a bar. The controls to scroll belong to content, not to this panel's own
 * child list.
 */
#include "framework/gui/scroll_panel.h"

#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"

namespace {
const int kBar = 16;
const int kContentSlack = 4;  // added to the children's extent
}  // namespace

CScrollPanel::CScrollPanel(CWindow* w) : CPanel(w) {
    content = new CPanel(w);
    content->setBounds(0, 0, 0, 0);
    content->clip = true;
    addChild(content);

    hbar = new CScrollBar(w);
    hbar->vertical = false;
    hbar->setBounds(0, 0, 0, kBar);
    hbar->setAnchors(anchorBottom | anchorStretchX, kBar, 0);
    hbar->onChange = new CDelegate(this, &CScrollPanel::hbarChanged);
    addChild(hbar);

    vbar = new CScrollBar(w);
    vbar->setBounds(0, 0, kBar, 0);
    vbar->setAnchors(anchorRight | anchorStretchY, 0, kBar);
    vbar->onChange = new CDelegate(this, &CScrollPanel::vbarChanged);
    addChild(vbar);
}

void CScrollPanel::hbarChanged(CControl*) {
    content->scrollX = hbar->position;
    repaint();
}

void CScrollPanel::vbarChanged(CControl*) {
    content->scrollY = vbar->position;
    repaint();
}

// Empties only the content: the base version would also remove content and the bars, which the
// other methods use.
void CScrollPanel::deleteChildren() { content->deleteChildren(); }

void CScrollPanel::layout() {
    content->setAnchors(anchorStretch, vbar->visible ? kBar : 0, hbar->visible ? kBar : 0);
    vbar->setAnchors(anchorRight | anchorStretchY, 0, hbar->visible ? kBar : 0);
    int right = 0, bottom = 0;
    CListNode* cursor = nullptr;
    while (CControl* c = static_cast<CControl*>(content->children->next(cursor))) {
        right = maxInt(right, c->x + c->width);
        bottom = maxInt(bottom, c->y + c->height);
    }
    // A child at x 10 and 300 wide gives 314; shown in a content panel 200 wide, it can scroll by
    // 114.
    contentWidth = right + kContentSlack;
    contentHeight = bottom + kContentSlack;
    // Has to run before setRange(), which needs the new sizes of the content and the bars.
    CPanel::layout();
    hbar->setRange(contentWidth, content->width);
    vbar->setRange(contentHeight, content->height);
    // The ranges may have pulled the positions back.
    content->scrollX = hbar->position;
    content->scrollY = vbar->position;
}

void CScrollPanel::paint(CCanvas* canvas, CRect r) {
    CPanel::paint(canvas, r);
    // Drawn last so that the frame lies over the children.
    drawRoundFrame(canvas, lookPanel.fillColor, r);
}
