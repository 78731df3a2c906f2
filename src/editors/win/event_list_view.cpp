/*
 * Shows the edited part's events as scrollable rows and turns clicks, arrow keys and the wheel
 * into selection and scrolling. A paint records the visible rows under the project lock and
 * replays them once it is released; the same paint sets the row count and the scroll range.
 * Selection changes are announced as change bits on the component, so other views can follow
 * without being called from here.
 */
#include "editors/win/event_list_view.h"

#include "editing/win/canvas_sink.h"
#include "editors/event_list_rows.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

CTrack* trackOf(CEditorComp* comp) { return comp && comp->editedLane ? comp->editedLane->track : nullptr; }

}  // namespace

CEventListView::CEventListView(CWindow* w, CEditorComp* c) : CPanel(w), comp(c) {
    name = "eventlist";
    content = new CControl(w);
    content->onPaint = new CPaintDelegate(this, &CEventListView::paintRows);
    content->onKeyDown = new CKeyDelegate(this, &CEventListView::keyHandler);
    content->onMouseDown = new CMouseDelegate(this, &CEventListView::rowMouseDown);
    content->onMouseUp = new CMouseDelegate(this, &CEventListView::rowMouseUp);
    content->onWheel = new CWheelDelegate(this, &CEventListView::wheelHandler);
    content->hoverAware = true;
    content->tabStop = true;
    content->clip = true;
    addChild(content);
    scrollBar = new CScrollBar(w);
    scrollBar->vertical = true;
    scrollBar->onChange = new CDelegate(this, &CEventListView::onScroll);
    addChild(scrollBar);
}

void CEventListView::layout() {
    // Leaves a one-pixel margin around both children: at width 128 the rows cover x 1 to 111 and
    // the bar 111 to 127.
    content->setBounds(1, 1, width - 18 > 0 ? width - 18 : 0, height - 2 > 0 ? height - 2 : 0);
    scrollBar->setBounds(width - 17 > 0 ? width - 17 : 0, 1, 16, height - 2 > 0 ? height - 2 : 0);
    CPanel::layout();
}

void CEventListView::paintRows(CControl*, CCanvas* canvas, CRect) {
    // The clip is in canvas coordinates; subtracting the origin below gives the coordinates of the
    // rows.
    const CRect clip = canvas->clip;
    CCanvasSink sink(canvas);
    sink.setColor(lookListBox.fillColor);
    sink.fillRect(0, 0, content->width, content->height);
    CPart* part = comp ? comp->editedPart : nullptr;
    int32_t rows = 0;
    record.start(content->width, content->height);
    if (part && comp->sequencer && comp->sequencer->project) {
        const CEventListColors colors{lookListBox.textColor, lookListBoxSel.textColor, &lookListBoxSel};
        CProjectReadLock lock(comp->sequencer->project);
        if (comp->sequencer->holdsPart(part))
            rows = paintEventRows(&record, part, trackOf(comp), 0, 0, content->width, scrollBar->position,
                                  clip.top - canvas->originY, clip.bottom - canvas->originY, colors);
    }
    record.replay(&sink, 0, record.size(), clip.left - canvas->originX, clip.top - canvas->originY,
                  clip.right - canvas->originX, clip.bottom - canvas->originY);
    rowCount = rows;
    // Without a held part the range is 0, and the view size passed is at least 1 even before the
    // first layout.
    scrollBar->setRange(rows * rowHeight, scrollBar->height > 0 ? scrollBar->height : 1);
}

bool CEventListView::keyHandler(CControl*, int* key, int modifiers) {
    if (*key != ::keyUp && *key != ::keyDown) return false;
    CPart* part = comp ? comp->editedPart : nullptr;
    // The arrow keys count as handled even without a part, so they are not passed on.
    if (!part) return true;
    const bool keep = (modifiers & modShift) != 0;
    if (*key == ::keyUp) part->selectPreviousEvent(keep, 0, 0);
    else part->selectNextEvent(keep, 0, 0);
    // A key raises both bits at once; a click raises 0x80 on the press and 0x1000 on the release.
    if (comp->sequencer) comp->sequencer->raiseChange(0x1080);
    comp->raiseChange(0x1080);
    return true;
}

void CEventListView::rowMouseDown(CControl*, int, int y, int modifiers) {
    window->setFocusedChild(content);
    CPart* part = comp ? comp->editedPart : nullptr;
    if (!part) return;
    // With y 20 and a scroll of 40, 60 / 16 gives index 3, the fourth row.
    clickEventRow(part, (y + scrollBar->position) / rowHeight, modifiers);
    comp->raiseChange(0x80);
}

void CEventListView::rowMouseUp(CControl*, int x, int y, int buttons) {
    if (!comp) return;
    comp->raiseChange(0x1000);
    if (!(buttons & mouseRight) || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(this, &CEventListView::deleteClicked));
    // The menu is placed in screen coordinates: window position, plus the rows' place in the
    // window, plus the pointer.
    const CRect r = content->getRectInWindow();
    const CPoint origin = window->getPosition(false);
    menu->move(origin.x + r.left + x, origin.y + r.top + y);
    menu->deleteOnClose = true;
    menu->showPopup();
}

bool CEventListView::wheelHandler(CControl*, int, int, int, int delta, int extra) {
    // The second wheel amount counts only when the first is 0; a positive amount moves the rows
    // towards the start.
    scrollBar->setPosition(scrollBar->position - (delta != 0 ? delta : extra));
    content->repaint();
    return true;
}

void CEventListView::onScroll(CControl*) { content->repaint(); }
