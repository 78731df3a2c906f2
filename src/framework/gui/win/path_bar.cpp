/*
 * Shows a path as a row of segments followed by a New button. clearSegments() and addSegment()
 * build the row and keep its running width in rowWidth, and each paint lays the bar out again from
 * it. The segments are children of the row, while entries lists the same items.
 */
#include "framework/gui/path_bar.h"

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/file_list.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window_skin.h"

namespace {
const int kHeight = 18;
const int kNewWidth = 40;
const int kGap = 8;
const int kSegmentPadding = 16;
}  // namespace

CPathRow::CPathRow(CWindow* w) : CPanel(w) {
    clip = true;
    setAnchors(anchorStretchY, 0, 0);
}

void CPathRow::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookTabs, 0);
    CPanel::paint(canvas, r);
}

CPathBar::CPathBar(CWindow* w) : CPanel(w), entries(new CList) {
    height = kHeight;
    pathRow = new CPathRow(w);
    pathRow->setBounds(0, 0, pathRow->rowWidth, kHeight);
    addChild(pathRow);
    newButton = new CButton(w);
    newButton->caption = "New";
    newButton->name = "New";
    newButton->setBounds(0, 0, kNewWidth, kHeight);
    addChild(newButton);
}

CPathBar::~CPathBar() { delete entries; }

void CPathBar::clearSegments() {
    // Emptied first, as its items are the controls the row is about to give up.
    entries->clear();
    pathRow->deleteChildren();
    pathRow->rowWidth = 0;
}

CControl* CPathBar::addSegment(CCanvas* canvas, const CStr& label, const CStr& path) {
    CFileItem* item = new CFileItem(window);
    item->label = label;
    item->name = label;
    item->path = path;
    item->itemWidth = canvas->textWidth(label) + kSegmentPadding;
    item->setBounds(pathRow->rowWidth, 0, item->itemWidth, kHeight);
    item->onPaint = new CPaintDelegate(this, &CPathBar::paintSegment);
    pathRow->addChild(item);
    entries->add(item);
    // The next segment starts here: a label 30 wide makes an item of 46.
    pathRow->rowWidth += item->itemWidth;
    return item;
}

void CPathBar::layout() {
    pathRow->x = 0;
    // The row gives way to keep the button inside: in a bar 200 wide, a row of 300 is cut to 152
    // and the button starts at 160.
    pathRow->width = maxInt(0, minInt(pathRow->rowWidth, width - kNewWidth - kGap));
    newButton->x = pathRow->width + kGap;
    CPanel::layout();
}

void CPathBar::paint(CCanvas* canvas, CRect r) {
    layout();
    canvas->fillRect(windowFillColor(), r);
    CPanel::paint(canvas, r);
}

void CPathBar::paintSegment(CControl* c, CCanvas* canvas, CRect r) {
    CFileItem* item = static_cast<CFileItem*>(c);
    Color text = lookTabs.textColor;
    // An unmarked segment draws only its text, since the row has already painted lookTabs behind
    // it.
    if (item->isMarked()) {
        drawSkinItem(canvas, r, &lookTabsSel, 0);
        text = lookTabsSel.textColor;
    }
    canvas->drawText(text, item->label, r, 0);
}
