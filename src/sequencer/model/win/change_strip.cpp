// The strip of time-signature or tempo changes on the song's time scale.
#include <cstdio>

#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/song_panel_rules.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_scale.h"

namespace {

enum { itemDelete = 1, itemDeleteAll = 2, itemAdd = 3 };
constexpr int32_t kLabelInset = 4;

}  // namespace

CChangeStrip::CChangeStrip(CWindow* w, CSequencer* s, CTimeScale* sc, bool ts)
    : CControl(w), seq(s), scale(sc), timeSignatures(ts) {}

// Both conversions count pixels from the strip's left edge; paint adds r.left itself. Without a
// time scale they pass a zoom of 0.
int32_t CChangeStrip::tickAt(int32_t px) const { return stripTickAt(scale ? scale->zoom : 0.0f, scrollX, px); }
int32_t CChangeStrip::xOf(int32_t tick) const { return stripXOf(scale ? scale->zoom : 0.0f, scrollX, tick); }

CStr CChangeStrip::labelOf(CPart* change) {
    // The flag decides the cast, so the change must come from the matching list: timeSigs when
    // timeSignatures is set, tempos otherwise.
    if (timeSignatures) {
        CTimeSigPart* t = static_cast<CTimeSigPart*>(change);
        return timeSigLabel(t->numerator, t->denominator, t->getName());
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(static_cast<CTempoPart*>(change)->bpm));
    return CStr(text);
}

CPart* CChangeStrip::changeAtX(int32_t px) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return nullptr;
    if (timeSignatures) {
        // The change on the beat under the mouse, its label aside: a press
        // further on is on a beat of its own.
        const int32_t snapped = p->snapToBeat(tickAt(px), 0, 4);
        for (CPart* c : listItems<CPart>(p->timeSigs))
            if (c->start == snapped) return c;
        return nullptr;
    }
    // A tempo change lies on a tick that the zoom may put between two
    // pixels: its line and label are what can be pressed.
    CPart* found = nullptr;
    for (CPart* c : listItems<CPart>(p->tempos)) {
        const int32_t left = xOf(c->start);
        // About the label's width: the canvas is not at hand here.
        const int32_t right = left + kLabelInset + 8 * labelOf(c).length();
        // The loop runs on after a hit, so where labels overlap the last in the list wins, which
        // is also the one painted on top. With a line at 100 and the label "120.00", presses from
        // 98 to 151 hit: 100 + 4 + 8 * 6 is 152, exclusive.
        if (px >= left - 2 && px < right) found = c;
    }
    return found;
}

void CChangeStrip::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookListBox, 0);
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return;
    const Color text = lookListBox.textColor, mark = lookListBox.textColor;
    // First the song's base meter, at the strip's left whatever the scroll.
    if (timeSignatures) {
        const CStr base = timeSigLabel(seq->options[kOptNumerator], seq->options[kOptDenominator], CStr());
        canvas->drawText(text, base, makeRect(r.left + kLabelInset, r.top, r.right, r.bottom), textLeft);
    }
    CList& list = timeSignatures ? p->timeSigs : p->tempos;
    for (CPart* c : listItems<CPart>(list)) {
        const int32_t cx = r.left + xOf(c->start);
        // Changes left of the strip are still drawn, since their label may reach into view.
        if (cx >= r.right) continue;
        canvas->setPenColor(mark);
        canvas->line(cx, r.top + 2, cx, r.bottom - 2);
        canvas->drawText(text, labelOf(c), makeRect(cx + kLabelInset, r.top, r.right, r.bottom), textLeft);
    }
}

void CChangeStrip::mouseDown(int mx, int my, int buttons) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return;
    const int32_t tick = tickAt(mx);
    CPart* c = changeAtX(mx);
    if (buttons & mouseLeft) {
        // A double click edits the change under the mouse, or adds one at the pressed tick where
        // there is none. The drag is cancelled first, so that mouseMove finds none active once the
        // edit has begun.
        if ((buttons & mouseDouble) && c) {
            drag.cancel();
            if (timeSignatures)
                editTimeSigChange(window, seq, static_cast<CTimeSigPart*>(c));
            else
                editTempoChange(window, seq, static_cast<CTempoPart*>(c));
        } else if (buttons & mouseDouble) {
            drag.cancel();
            if (timeSignatures)
                addTimeSigChange(window, seq, tick);
            else
                addTempoChange(window, seq, tick);
        } else if (c) {
            // The drag starts from the pressed tick, not from the start of the change. The time
            // scale is told of the drag too, and mouseUp ends both.
            drag.press(seq, c, tick);
            if (scale) scale->beginDrag(14, mx, my, buttons);
        }
        repaint();
        return;
    }
    if (!(buttons & mouseRight) || !window || !window->app) return;
    // Kept in members because onMenuItem is handed the menu item alone. The change may be null
    // here; the tick is where Add will put a new one.
    menuChange = c;
    menuTick = tick;
    CMenu* menu = new CMenu(window->app, window);
    auto add = [&](const char* text, int tagValue) {
        if (CMenuItem* it = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CChangeStrip::onMenuItem)))
            it->tag = tagValue;
    };
    // The time-signature menu offers the one command that fits the spot. The tempo menu lists all
    // of them, and its Delete does nothing when no change was hit.
    if (timeSignatures) {
        add(c ? "Delete" : "Add", c ? itemDelete : itemAdd);
    } else {
        add("Delete", itemDelete);
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        add("Delete all", itemDeleteAll);
        add("Add", itemAdd);
    }
    // The mouse point is relative to the strip, so the strip's place in the window and the
    // window's position are added: 200 + 50 + 30 gives 280.
    const CRect at = getRectInWindow();
    const CPoint origin = window->getPosition(false);
    menu->move(origin.x + at.left + mx, origin.y + at.top + my);
    menu->deleteOnClose = true;
    menu->showPopup();
}

void CChangeStrip::onMenuItem(CControl* item) {
    switch (item ? item->tag : 0) {
        case itemDelete:
            if (menuChange) deleteSongChange(seq, menuChange);
            break;
        case itemDeleteAll: deleteAllTempoChanges(seq); break;
        case itemAdd:
            if (timeSignatures)
                addTimeSigChange(window, seq, menuTick);
            else
                addTempoChange(window, seq, menuTick);
            break;
        default: break;
    }
    // Forgotten after each choice, because the change may just have been deleted.
    menuChange = nullptr;
    repaint();
}

void CChangeStrip::mouseMove(int mx, int my, int buttons) {
    if (!drag.active() || !(buttons & mouseLeft)) return;
    const int32_t before = drag.currentStart;
    drag.move(tickAt(mx));
    if (scale) scale->currentPoint = makePoint(mx, my);
    // A move that leaves the dragged start on the same tick needs no repaint.
    if (drag.currentStart != before) repaint();
}

void CChangeStrip::mouseUp(int mx, int my, int buttons) {
    if (drag.active()) {
        drag.release();
        if (scale) scale->endDrag();
        repaint();
    }
    // The host's release handler (the song view stops its auto-scroll).
    CControl::mouseUp(mx, my, buttons);
}
