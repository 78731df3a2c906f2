// The track list: its rows rebuilt from the row table, the header widgets
// of every row, and the rows' mouse handling (selection, lane area toggle,
// row-height drags, track drags, adding a track).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "arrangement/drop_indicator.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/song_drops.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/track_header_lanes.h"
#include "sequencer/model/track_targets.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_lane_drop.h"
#include "arrangement/win/song_view.h"
#include "editing/lane_captions.h"
#include "editing/small_glyphs.h"
#include "editing/win/canvas_sink.h"
#include "engine/cable.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/song_drop_item.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/text_fit.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "instruments/sound.h"

namespace {

// Glyph buttons are 16 square and sit 18 apart (x 2, 20, 38), so 2 pixels stay free between
// neighbours.
constexpr int32_t kButton = 16;
// A one-shot bit in a track's flags: rebuildTrackList clears it as it handles the request, so
// later rebuilds leave the scroll position alone.
constexpr int32_t kScrollIntoView = 0x400;
// The vertical pointer travel that turns a press into a drag of rows. With the press at y 200, 208
// still waits and 209 starts the drag.
constexpr int32_t kDragStart = 9;
// A device link as wide as its text (measured with the window's font):
// a long one runs on under the row's indicator, which is painted over it.
int32_t linkWidth(CCanvas* canvas, const CStr& text, int32_t extra = 0) {
    // Without a canvas there is no font to measure, so seven pixels a character stand in: "Drum
    // Sampler", 12 characters, gets 84. The extra is added in both cases.
    return (canvas ? canvas->textWidth(text) : 7 * static_cast<int32_t>(text.length())) + extra;
}

// A header widget's hint, followed by the keys of its command when the
// project's key command table binds it (looked up when the row is built).
CStr hintWithCommand(CProject* root, const char* hint, const char* command) {
    // Without a project or a command nothing is looked up. If the keys come back as K, the hint
    // "Solo" turns into "Solo [ K ]"; if they come back empty, the plain hint stays.
    const CStr keys = keyCommandName(root && command ? commandWithKey(&root->keyCommands, CStr(command), compSequencer) : nullptr, " + ");
    return keys.isEmpty() ? CStr(hint) : CStr(hint) + CStr(" [ ") + keys + CStr(" ]");
}

// What the resize zone needs to know of a row widget.
CTrackRowInfo rowInfoOf(const CTrackRow* row) {
    // The fields not set below stay zero or null, so the result suits isRowResizeZone and not code
    // that needs a position or an item. Press and move handling both build it here, which keeps
    // the cursor shape and the actual resize zone in agreement.
    CTrackRowInfo info{};
    info.height = row->height;
    info.subRow = row->item != row->track;
    info.laneOpen = trackLaneOpen(row->track);
    info.rowsOpen = trackRowsOpen(row->track);
    info.trackType = row->track->trackType;
    return info;
}

}  // namespace

CGlyphButton::CGlyphButton(CWindow* w, int32_t g) : CButton(w), glyph(g) {}

// Creates a button, hooks it to the shared paint and change handlers and returns it, so that the
// caller can attach the lane, track or pad it acts on. Those handlers tell buttons apart by their
// glyph number, so a new glyph needs its case there.
CGlyphButton* CSongView::addGlyph(CTrackRow* row, int32_t glyph, int x, int y, const char* caption, const char* hint,
                                  const char* command) {
    CGlyphButton* b = new CGlyphButton(this, glyph);
    b->setBounds(x, y, kButton, kButton);
    b->caption = caption;
    b->hint = hintWithCommand(sequencer->project, hint, command);
    // The name keeps the bare hint, while the hint above may carry the command's keys and so
    // varies with the project's key table.
    b->name = hint;
    b->onPaint = new CPaintDelegate(this, &CSongView::paintGlyph);
    b->onChange = new CDelegate(this, &CSongView::onGlyphButton);
    row->addChild(b);
    return b;
}

// Throws away every row widget and builds new ones from the fresh row table. Pointers to old rows
// are dead after the first line, so the edit state is purged once the new rows exist and before
// anything else uses it.
void CSongView::rebuildTrackList() {
    trackList->deleteChildren();
    trackList->built.take(sequencer->project);
    rows.rebuild(sequencer);
    trackList->program = rows.program;
    // Headers are added in table order. restackTrackRows sums heights over the children in that
    // same order, so the two must agree.
    for (const CTrackRowInfo& r : rows.rows) buildTrackHeader(r);
    trackList->contentHeight = rows.contentHeight;
    forgetGoneEditObjects(editState, sequencer, rows, liveRows());
    // A track that asked to be scrolled into view.
    for (const CTrackRowInfo& r : rows.rows) {
        // A track's lane rows carry the same track pointer. Skipping them lets the track's own row
        // answer the request and clear the flag.
        if (r.subRow || !(r.track->flags & kScrollIntoView)) continue;
        r.track->flags &= ~kScrollIntoView;
        const int32_t p = vScroll->position, H = trackList->height;
        int32_t n = p;
        // The smallest scroll that shows the row: with position 100 and height 300, a row at 40
        // gives 40, and a row at 380 that is 60 high gives 380 - 300 + 60 = 140. A row already in
        // view leaves n equal to p.
        if (r.top < p) n = r.top;
        else if (r.top + r.height > p + H) n = r.top - H + r.height;
        if (n != p) {
            // The bar may still have the range of the former rows. It is widened before the move
            // so that its maximum covers n, and the page is kept at 1 or more even while the list
            // has no height.
            if (n > vScroll->maximum) vScroll->setRange(H + n, H > 0 ? H : 1);
            vScroll->setPosition(n);
        }
    }
    resize();
    repaint();
}

// Builds one row in one of three forms: a controller lane's row, which returns early with a name
// and its lane widgets; a closed track row; or an open one, which goes on to add the note or pad
// controls and the lane buttons. Positions set here for an open row are repeated in
// restackTrackRows and must be changed in both places.
void CSongView::buildTrackHeader(const CTrackRowInfo& info) {
    CTrack* t = info.track;
    CTrackRow* row = new CTrackRow(this);
    row->item = info.item;
    row->lane = info.lane;
    row->track = t;
    // The indent is taken off the width as well, so the right edges line up: in a list 200 wide,
    // an indent of 16 gives x 16 and width 184.
    row->setBounds(info.indent, info.top, trackList->width - info.indent, info.height);
    // The right edge follows the list's width; the widgets anchored to it
    // follow the row.
    row->setAnchors(anchorStretchX, 0, 0);
    row->onPaint = new CPaintDelegate(this, &CSongView::paintTrackHeader);
    row->onMouseDown = new CMouseDelegate(this, &CSongView::onTrackRowMouseDown);
    row->onDrop = new CMouseDelegate(this, &CSongView::onTrackRowDrop);
    row->onDragOver = new CMouseDelegate(this, &CSongView::onTrackRowDragOver);
    row->onMouseMove = new CMouseDelegate(this, &CSongView::onTrackRowMouseMove);
    row->onMouseUp = new CMouseDelegate(this, &CSongView::onTrackRowMouseUp);
    trackList->addChild(row);
    if (info.subRow) {
        CControllerLane* cl = static_cast<CControllerLane*>(info.item);
        CLabel* name = new CLabel(this);
        name->caption = controllerLaneName(sequencer, cl);
        name->alignment = textLeft;
        name->setBounds(32, 0, 128, 20);
        name->onPaint = new CPaintDelegate(this, &CSongView::paintTrackName);
        row->addChild(name);
        // Lanes of this kind and output alone get a mute button. The same pair is tested for the
        // stacked lane area at the end of this method, and both buttons flip the lane's muted
        // field through onGlyphButton.
        if (cl->laneKind == -102 && cl->outputKind == kLaneOutputParam)
            addGlyph(row, kGlyphLaneBypass, 2, 2, "M", "Mute")->controllerLane = cl;
        addLaneWidgets(row, t, cl, 0, false);
        return;
    }
    // Mute and solo act on the lane, not on the track, so the lane pointer has to be attached;
    // onGlyphButton does nothing for a button without one.
    addGlyph(row, kGlyphMute, 20, 2, "M", "Mute", "mute")->lane = info.lane;
    addGlyph(row, kGlyphSolo, 38, 2, "S", "Solo", "solo")->lane = info.lane;
    const bool open = info.laneOpen;
    // Both flags: the stacked lane area, whose selector takes the links' place.
    const bool stacked = t->laneStacking && t->laneOverlay;
    // The stored bit: an open folder offers to close.
    const bool rowsOpen = info.rowsOpen;
    CGlyphButton* toggle = addGlyph(row, rowsOpen ? kGlyphCloseLanes : kGlyphOpenLanes, 2, 2, "",
                                    rowsOpen ? "Close in-track editor" : "Open in-track editor", "editinplace");
    toggle->user2 = t;
    toggle->track = t;
    toggle->hoverAware = true;
    // The monitor button exists only in manual mode, audio tracks following one option and
    // instrument and drum tracks the other. paintTrackHeader looks for this button to decide where
    // the track's name starts.
    const int32_t audioMode = sequencer->options[kOptMonitorMode], midiMode = sequencer->options[kOptThruMode];
    if ((t->trackType == kTrackAudio && audioMode == kModeManual) ||
        ((t->trackType == kTrackInstrument || t->trackType == kTrackDrum) && midiMode == kModeManual))
        addGlyph(row, kGlyphMonitor, 58, 2, "", "Monitor")->track = t;
    std::vector<CComp*> targets;
    collectTrackTargets(sequencer->project, t, &targets);
    // One link for each target, 20 pixels apart: the first at y 20, the second at y 40. A stacked,
    // open lane area needs that space for its own widgets, so the links are left out there.
    if (t->trackType == kTrackInstrument && !(open && stacked)) {
        int i = 0;
        for (CComp* c : targets) {
            CDeviceLabel* l = new CDeviceLabel(this);
            l->track = t;
            l->target = c;
            l->text = deviceLinkText(c->getName(), c->type, t->midiChannel);
            l->hint = hintWithCommand(sequencer->project, (CStr("Edit ") + l->text).text(), "opencomp");
            l->setBounds(20, 20 + 20 * i++, linkWidth(canvas, l->text), 16);
            l->onPaint = new CPaintDelegate(this, &CSongView::paintDeviceLabel);
            l->onMouseUp = new CMouseDelegate(this, &CSongView::onDeviceLabel);
            l->hoverAware = true;
            row->addChild(l);
        }
    } else if (t->trackType == kTrackDrum && !open) {
        // Only while the lane area is closed: open, the pad rows take its place.
        CDeviceLabel* l = new CDeviceLabel(this);
        l->track = t;
        l->text = "Drum Sampler";
        l->hint = hintWithCommand(sequencer->project, "Edit Drum Sampler", "opencomp");
        l->setBounds(20, 20, linkWidth(canvas, l->text), 16);
        l->onPaint = new CPaintDelegate(this, &CSongView::paintDeviceLabel);
        l->onMouseUp = new CMouseDelegate(this, &CSongView::onDeviceLabel);
        l->hoverAware = true;
        row->addChild(l);
    }
    // Added after the links because it has to be painted over the end of a long one.
    addTrackIndicator(row, info);
    if (!open) return;
    if (t->trackType == kTrackInstrument) {
        // The keyboard strip at the right edge (not under stacked lanes)
        // and the note height left of it.
        if (!stacked) {
            // The name "keys" is how restackTrackRows finds this strip again to set its height, so
            // it must not be changed on one side alone.
            CControl* keys = new CControl(this);
            keys->name = "keys";
            // Starts under the 20 pixel header and leaves 2 pixels at the right and the bottom: a
            // row 100 high gives a strip of 78.
            keys->setBounds(row->width - 22, 20, 20, row->height - 22);
            keys->setAnchors(anchorRight | anchorStretchY, 2, 2);
            keys->onPaint = new CPaintDelegate(this, &CSongView::paintKeyStrip);
            keys->onWheel = new CWheelDelegate(this, &CSongView::onKeyStripWheel);
            keys->onMouseDown = new CMouseDelegate(this, &::onKeyStripPress);
            keys->onMouseUp = new CMouseDelegate(this, &::onKeyStripRelease);
            keys->data = 0;
            row->addChild(keys);
        }
        CTrackZoomControl* zoom = new CTrackZoomControl(this, this, t);
        // Sits 32 pixels from the right edge, clear of the keyboard strip, and is centred by its
        // height of 56: in a row 156 high it starts at y 50.
        zoom->setBounds(row->width - 16 - 32, (row->height - 56) / 2, 16, 56);
        zoom->setAnchors(anchorRight | anchorCentreY, 32, 50);
        row->addChild(zoom);
    }
    if (t->trackType == kTrackDrum && !stacked) {
        // The tops are indexed by pad, so entry i belongs to the pad that drumPadAt returns for i.
        const std::vector<int32_t> tops = drumRowTops(t);
        for (size_t i = 0; i < tops.size(); ++i) {
            // The pad can be null. Its arrow and name buttons are still made, with a caption
            // derived from an empty name, but the further pad widgets are not.
            CSound* pad = drumPadAt(t, static_cast<int32_t>(i));
            CGlyphButton* arrow = addGlyph(row, kGlyphPadRow, 2, tops[i], "", "Show/hide drum");
            arrow->user2 = pad;
            arrow->track = t;
            arrow->hoverAware = true;
            CGlyphButton* n = addGlyph(row, kGlyphPadName, 22, tops[i], "", "Open drum sampler");
            n->user2 = pad;
            n->track = t;
            n->hoverAware = true;
            n->caption = padDisplayName(pad ? pad->getName() : CStr());
            // Replaces the 16 pixels given by addGlyph with the measured text plus 4, so a long
            // pad name is not cut to a button's width.
            n->width = linkWidth(canvas, n->caption, 4);
            if (pad) addDrumRowWidgets(row, pad, tops[i]);
        }
    }
    // The lane buttons hang 20 pixels above the lower edge of the open area: a noteViewHeight of
    // 120 puts them at y 100.
    const int32_t plusY = t->noteViewHeight - 20;
    addGlyph(row, kGlyphAddLane, 6, plusY, "+", "Add/remove controller");
    bool anyShown = false;
    // A single shown lane is enough for the show/hide button, and for the stack button too if the
    // track has laneStacking set.
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) anyShown |= l->shown != 0;
    if (anyShown) {
        addGlyph(row, kGlyphShowLanes, 22, plusY, "", "Show/hide all controllers", "showparams")->track = t;
        if (t->laneStacking) addGlyph(row, kGlyphStackLanes, 40, plusY, "", "Stack/overlay controllers")->track = t;
    }
    // Stacked lanes share one place, so the row carries the widgets of the currently shown lane
    // alone; with no such lane nothing is added.
    if (stacked)
        if (CControllerLane* c = currentShownLane(t)) {
            if (c->laneKind == -102 && c->outputKind == kLaneOutputParam)
                addGlyph(row, kGlyphLaneBypass, 2, 22, "M", "Bypass")->controllerLane = c;
            addLaneWidgets(row, t, c, 0, true);
        }
}

// Moves and resizes the existing rows instead of building new ones. The height drag depends on
// this: it calls here on each move while it still holds the pressed row, which rebuildTrackList
// would delete.
void CSongView::restackTrackRows() {
    int32_t sum = 0;
    for (CTrackRow* row : listItems<CTrackRow>(*trackList->children)) {
        int32_t h;
        if (row->item == row->track) {
            // The scroll is passed through its setter again, before the height is read, because
            // noteViewHeight may just have been changed by the drag.
            row->track->setNoteScroll(row->track->noteViewScroll);
            h = trackLaneOpen(row->track) ? row->track->noteViewHeight : trackRowHeight(row->track, true);
        } else {
            h = static_cast<CControllerLane*>(row->item)->height;
        }
        row->setBounds(row->x, sum, row->width, h);
        // The row lays out its anchored children first. The positions set below come after that
        // and so have the last word.
        row->layout();
        // The lane buttons sit at the bottom of an open row.
        for (CControl* k : listItems<CControl>(*row->children)) {
            CGlyphButton* g = dynamic_cast<CGlyphButton*>(k);
            if (g && (g->glyph == kGlyphAddLane || g->glyph == kGlyphShowLanes || g->glyph == kGlyphStackLanes))
                g->y = row->track->noteViewHeight - 20;
            // The same 22 pixels as in buildTrackHeader: 20 for the header and 2 at the bottom.
            if (k->name == "keys") k->height = h - 22;
            if (dynamic_cast<CTrackZoomControl*>(k)) k->y = (h - 56) / 2;
        }
        // The row table is brought in step with the widgets, matched by item, since other code
        // reads tops and heights from it and not from the widgets.
        for (CTrackRowInfo& r : rows.rows)
            if (r.item == row->item) {
                r.top = sum;
                r.height = h;
                r.laneHeight = r.subRow ? 0 : trackRowHeight(row->track, true);
            }
        sum = addRowHeight(sum, h);
    }
    trackList->contentHeight = sum;
    rows.contentHeight = sum;
    // The range runs 64 pixels past the last row, so the list can be scrolled a little beyond its
    // end.
    vScroll->setRange(sum + 64, vScroll->height > 0 ? vScroll->height : 1);
}

// A left press toggles the lane area, extends or flips the selection, starts a height drag, or
// selects the row and arms a drag of rows; onTrackRowMouseMove carries on from the edit state left
// here. A right press settles the selection and leaves the menu to onTrackRowMouseUp.
void CSongView::onTrackRowMouseDown(CControl* c, int x, int y, int flags) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    setFocusedChild(nullptr);
    CBase* item = row->item;
    if (flags & kMouseLeft) {
        // Only the track's own row reacts to a double click; on a controller lane's row it is
        // handled like a single press. The early return also skips the repaint and the change
        // notice at the end.
        if ((flags & kMouseDouble) && item == row->track) {
            toggleLaneArea(sequencer, row->track);
            return;
        }
        if (flags & kMouseShift) {
            // Every part and the events selected in it.
            sequencer->selectParts(nullptr, false, true, nullptr);
            std::vector<bool> selected;
            int pressedIndex = 0, i = 0;
            std::vector<CTrackRow*> all;
            for (CTrackRow* r : listItems<CTrackRow>(*trackList->children)) {
                // The selection is copied in list order, so the index of the pressed row and the
                // range a to b refer to the same positions in all. The range is added to the
                // selection: rows outside it keep their state.
                if (r == row) pressedIndex = i;
                selected.push_back((r->item->flags & 1) != 0);
                all.push_back(r);
                ++i;
            }
            int a = 0, b = 0;
            if (shiftSelectionRange(selected, pressedIndex, &a, &b))
                for (int k = a; k <= b; ++k) all[static_cast<size_t>(k)]->item->flags |= 1;
        } else if (flags & kMouseCtrl) {
            // Bit 0 of the flags is the selected mark, on tracks and controller lanes alike. Only
            // the pressed row changes here.
            item->flags ^= 1;
        } else {
            // Tested before any selecting, so grabbing a row's edge leaves the selection as it
            // was.
            if (isRowResizeZone(rowInfoOf(row), y)) {
                editState->reset(kEditResizeEnd, x, y, flags);
                // Kept in cursorPosition terms, not relative to the row, because rows shift under
                // the pointer while their heights change.
                editState->resizePress = cursorPosition();
                editState->resizeTrack = row;
                // The scroll position at the press. The drag uses it as the floor to which the
                // list may scroll back when the row shrinks again.
                editState->laneOriginY = vScroll->position;
            } else {
                sequencer->selectParts(nullptr, false, true, nullptr);
                // A row that is already selected keeps the whole selection, so several selected
                // rows can be dragged by pressing one of them.
                if (!(item->flags & 1)) {
                    sequencer->clearTrackSelection();
                    item->flags |= 1;
                }
                // Armed but not yet dragging: the move handler compares cursorPosition with this
                // point and starts the drag once it is far enough away. The item is stored after
                // the reset, which takes a new edit state.
                editState->reset(kEditMenu, cursorPosition().x, cursorPosition().y, flags);
                editState->dragTrack = item;
            }
        }
        trackList->repaint();
        sequencer->raiseChange(changeSeqParts);
    } else if ((flags & kMouseRight) && !(item->flags & 1)) {
        // A right press on a selected row leaves the selection untouched; on any other row that
        // row becomes the only one selected.
        sequencer->deselectAllParts();
        grid->repaint();
        sequencer->clearTrackSelection();
        item->flags |= 1;
        trackList->repaint();
    }
}

// Without the left button it just picks the cursor. With it, an armed press becomes a drag of rows
// past the threshold, or a height drag goes one step further. Which of the two runs depends on the
// drag kind set by onTrackRowMouseDown.
void CSongView::onTrackRowMouseMove(CControl* c, int x, int y, int flags) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    // An undo may have taken the dragged row's track meanwhile.
    forgetGoneEditObjects(editState, sequencer, rows, liveRows());
    if (!(flags & kMouseLeft)) {
        row->cursor = isRowResizeZone(rowInfoOf(row), y) ? 4 : 1;
        return;
    }
    const CPoint p = cursorPosition();
    if (editState->dragKind == kEditMenu && editState->dragTrack) {
        if (std::abs(p.y - editState->pressPoint.y) < kDragStart) return;
        // Remembered across the reset below, which ends the armed state.
        CBase* dragged = editState->dragTrack;
        app->beginDrag(row);
        bool tracks = true, first = true;
        for (CTrackRow* r : listItems<CTrackRow>(*trackList->children)) {
            if (!(r->item->flags & 1)) continue;
            const bool isTrack = r->item == r->track;
            // The first selected row in list order fixes the kind, and rows of the other kind are
            // left out: with a track, a lane and a second track selected, the drag carries the two
            // tracks and not the lane.
            if (first) tracks = isTrack, first = false;
            if (isTrack != tracks) continue;
            CDropItem* d = new CSongDropItem(sequencer->project);
            d->kind = 18;
            d->name = tracks ? "Track" : "param";
            d->path = r->item->getName();
            d->object = r->item;
            app->dragItems()->add(d);
        }
        // With the kind back at 0, further moves cannot begin a second drag. The dragged item is
        // put back because paintLaneDropLine and paintDropIndicator read it.
        editState->reset(0, 0, 0, 0);
        editState->dragTrack = dragged;
        return;
    }
    if (editState->dragKind == kEditResizeEnd && editState->resizeTrack) {
        CTrackRow* target = static_cast<CTrackRow*>(editState->resizeTrack);
        // The step since the last handled move, as resizePress is advanced below. With a press at
        // 300 and moves to 310 and 315, the steps are 10 and 5, each added to the height already
        // reached.
        const int32_t d = p.y - editState->resizePress.y;
        if (target->item == target->track) {
            target->track->noteViewHeight = resizedOpenHeight(target->track->noteViewHeight, d);
        } else {
            CControllerLane* l = static_cast<CControllerLane*>(target->item);
            l->height = resizedLaneHeight(l->height, d);
        }
        restackTrackRows();
        editState->resizePress = p;
        // Rows may reach far down: the sums are taken wide.
        const int64_t r = static_cast<int64_t>(target->y) + target->height, s = vScroll->position, h = trackList->height;
        int64_t pos = vScroll->position;
        // The row's bottom has passed the view's, so the list scrolls to keep it visible: bottom
        // 700, position 200 and view height 400 give 300.
        if (r - s >= h) {
            pos = r - h;
        } else if (static_cast<int64_t>(target->y) + y < s && d < 0) {
            pos += d;
            // While the pointer drags upward above the view, the list follows it, and the floor
            // moves along so that the next step does not jump back.
            editState->laneOriginY = static_cast<int32_t>(pos);
        } else {
            // Here pos still equals s, so the second term is r - h. With a floor of 100 and h 400,
            // a bottom at 550 gives 150, while a bottom at 480 gives 80 and the floor wins.
            pos = std::max<int64_t>(editState->laneOriginY, r + pos - s - h);
        }
        vScroll->setPosition(static_cast<int32_t>(pos));
        // The copies are read back from the bar after it was set, so the rows and the edit state
        // use the position the bar really holds.
        editState->scroll.y = vScroll->position;
        trackList->scrollY = vScroll->position;
        vScroll->repaint();
        trackList->repaint();
        grid->repaint();
    }
    (void)x;
}

void CSongView::showLaneMenu(CControllerLane*) {
    // The lane's menu holds no entries of its own.
    CMenu* m = new CMenu(app, this);
    // The menu is allocated here and no pointer to it is kept, so it must delete itself when it
    // closes.
    m->deleteOnClose = true;
    const CPoint p = cursorPosition();
    m->move(p.x, p.y);
    m->showPopup();
}

// Ends a height drag or an armed press on any release, and for the right button opens the lane's
// menu or the track's. On a lane's own row no lane is looked up by height, so the track menu opens
// there.
void CSongView::onTrackRowMouseUp(CControl* c, int, int y, int flags) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    editState->resizeTrack = nullptr;
    // A drag of rows drops after this release, and a lane's drop needs the
    // pressed row: the idle lets it go once the drag is over.
    if (!app || !app->dragItems()) editState->dragTrack = nullptr;
    resetView();
    sequencer->raiseChange(changeSeqSelection);
    if (flags & kMouseRight) {
        // The row (and the rest of the list) may go with a rebuild while the
        // menu runs: nothing of it is used after this.
        CControllerLane* lane = row->item == row->track ? controllerLaneAtY(row->track, y) : nullptr;
        if (lane) showLaneMenu(lane);
        else openTrackMenu();
    }
}

// A left double click on the list itself adds a track of the same type as the first selected one,
// or an instrument track when nothing is selected.
void CSongView::onTrackListMouseDown(CControl*, int, int, int flags) {
    if (!(flags & kMouseLeft) || !(flags & kMouseDouble) || !sequencer->project) return;
    CTrack* first = sequencer->firstSelectedTrack();
    const int32_t type = first ? first->trackType : kTrackInstrument;
    // The undo step is opened before the track is added, handed to addTrack, and committed last,
    // so that the addition falls inside it.
    CUndoAction* step = sequencer->project->beginUndoStep(CStr("Add Track"), sequencer, 0x31);
    CLane* lane = sequencer->addTrack(type, sequencer->currentProgram(), step, -1);
    sequencer->clearTrackSelection();
    // The new track becomes the only selected one. If addTrack returns no lane, the old selection
    // is still cleared and the step is still committed.
    if (lane && lane->track) lane->track->flags |= 1;
    sequencer->project->commitUndoStep(step, false);
}

// The common change handler of the glyph buttons. Each case relies on the pointer attached when
// the button was built and does nothing to the model if that pointer is null.
void CSongView::onGlyphButton(CControl* c) {
    CGlyphButton* b = static_cast<CGlyphButton*>(c);
    switch (b->glyph) {
    case kGlyphMute:
    case kGlyphSolo:
        // The folder rules: a folder's mark takes its tracks along, a
        // track's unmark its folders.
        if (b->lane && b->glyph == kGlyphMute) toggleMuteMarks(b->lane->program, b->lane);
        else if (b->lane) toggleSoloMarks(b->lane->program, b->lane);
        trackList->repaint();
        grid->repaint();
        // The all-tracks buttons show whether any lane is marked.
        muteSoloBar->repaint();
        break;
    case kGlyphMuteAll:
    case kGlyphSoloAll:
        if (b->glyph == kGlyphMuteAll) toggleMuteAll(sequencer->currentProgram());
        else toggleSoloAll(sequencer->currentProgram());
        trackList->repaint();
        muteSoloBar->repaint();
        spacerBar->repaint();
        grid->repaint();
        break;
    case kGlyphCloseLanes:
    case kGlyphOpenLanes:
        if (b->track) toggleLaneArea(sequencer, b->track);
        break;
    case kGlyphMonitor:
        // A monitor value other than 1 becomes 1, and 1 becomes 0.
        if (b->track) b->track->monitor = b->track->monitor == 1 ? 0 : 1;
        b->repaint();
        break;
    case kGlyphLaneBypass:
        if (b->controllerLane) b->controllerLane->muted = b->controllerLane->muted ? 0 : 1;
        b->repaint();
        break;
    case kGlyphPadName:
    case kGlyphPadRow: onPadGlyph(b); break;
    case kGlyphShowLanes:
        if (b->track) toggleShowAllLanes(sequencer, b->track);
        break;
    case kGlyphStackLanes:
        if (b->track) {
            int32_t& flag = b->glyph == kGlyphShowLanes ? b->track->laneStacking : b->track->laneOverlay;
            flag = flag ? 0 : 1;
            sequencer->raiseChange(changeSeqRedraw);
        }
        break;
    default:
        // Glyphs without a case of their own are passed on as commands of the song view.
        runSongGlyphCommand(this, b);
        break;
    }
}

void CSongView::paintTrackHeader(CControl* c, CCanvas* canvas, CRect r) {
    CTrackRow* row = static_cast<CTrackRow*>(c);
    const bool selected = (row->item->flags & 1) != 0;
    CLookElement* e = selected ? &lookTrackSel : &lookTrack;
    const CRect box = makeRect(0, 0, row->width, row->height);
    if (row->item != row->track) {
        // A controller lane's row: its own fill unless selected.
        if (selected) drawSkinItem(canvas, box, e, 0);
        else canvas->fillRect(lookTrack.fillColor, box);
        paintLaneDropLine(row, canvas);
        return;
    }
    drawSkinItem(canvas, box, e, 0);
    CTrack* t = row->track;
    // A colour of -1 means the track has none. Otherwise a strip 2 pixels wide runs down the left
    // edge.
    if (t->colour != -1) canvas->fillRect(t->colour, makeRect(2, 2, 4, row->height - 3));
    const bool frozen = row->lane && row->lane->freezeEntries.count > 0;
    const bool monitorButton = row->children && [&] {
        for (CControl* k : listItems<CControl>(*row->children))
            if (CGlyphButton* g = dynamic_cast<CGlyphButton*>(k)) if (g->glyph == kGlyphMonitor) return true;
        return false;
    }();
    // The monitor button covers x 58 to 74, so the texts start at 78 when it is there and at 60
    // when it is not. Moving that button in buildTrackHeader means changing this too.
    const int32_t left = monitorButton ? 78 : 60;
    // Texts run to the row's right edge, cut there (the lamp or level bar
    // is painted over them).
    const int32_t right = row->width;
    canvas->drawText(e->textColor, trackHeaderName(t->getName(), frozen), makeRect(left, 0, right, 20), textLeft);
    paintDropIndicator(row, canvas);
    // What an audio track feeds, unless its lane area overlays the lanes.
    if (t->trackType == kTrackAudio && !(trackLaneOpen(t) && t->laneStacking && t->laneOverlay)) {
        int32_t y = 18;
        const Color ink = quietText(e->textColor, e->fillColor);
        // One line for each destination, 20 pixels apart from y 18 on, so the first lies just
        // under the name.
        for (const CStr& line : trackDestinations(sequencer->project, t)) {
            canvas->drawText(ink, line, makeRect(left, y, right, y + 20), textLeft);
            y += 20;
        }
    }
    (void)r;
}

void CSongView::paintTrackName(CControl* c, CCanvas* canvas, CRect) {
    CLabel* l = static_cast<CLabel*>(c);
    // The row's own item: its track, or on a sub-row its controller lane.
    const CTrackRow* row = dynamic_cast<const CTrackRow*>(l->parent);
    // The parent is checked by a dynamic cast; a label that is not on a track row is drawn with
    // the unselected look.
    const bool selected = row && row->item && (row->item->flags & 1);
    const CLookElement* e = selected ? &lookTrackSel : &lookTrack;
    canvas->drawText(e->textColor, l->caption, makeRect(4, 0, l->width, l->height), textLeft);
}

void CSongView::paintDeviceLabel(CControl* c, CCanvas* canvas, CRect) {
    CDeviceLabel* l = static_cast<CDeviceLabel*>(c);
    // The text stands on its row's fill, so the row's own item picks the
    // element as the row's paint does: a lane's row stays unselected under
    // a selected track, and the selected track's text colour would all but
    // vanish on it.
    const CTrackRow* row = dynamic_cast<const CTrackRow*>(l->parent);
    // A label without a row, or on a row without an item, falls back on the track it links from.
    const CBase* item = row && row->item ? row->item : l->track;
    const bool selected = item && (item->flags & 1);
    const CLookElement* e = selected ? &lookTrackSel : &lookTrack;
    // Whole (the link is as wide as its text), in the mixed colour, hovered
    // or not.
    canvas->drawText(quietText(e->textColor, e->fillColor), l->text, makeRect(0, 0, l->width, l->height), textLeft);
}

CTrackZoomControl::CTrackZoomControl(CWindow* w, CSongView* v, CTrack* t) : CZoomControl(w), view(v), track(t) {
    // The handle drags the height, as the part editor's does.
    dragEnabled = true;
    // The control keeps plain pointers to its track and view. This stamp of the project's state is
    // what step and doubleClick test before they touch the track.
    built.take(v->sequencer->project);
}

void CTrackZoomControl::step(int32_t delta) {
    // A drag can outlast an undo or rebuild that took the track away.
    if (!built.current()) return;
    // The change goes through the setter, not into the field, and the whole view is repainted, as
    // the key strip and the notes depend on this height.
    track->setNoteRowHeight(track->noteRowHeight + delta);
    view->repaint();
}

void CTrackZoomControl::doubleClick() {
    if (built.current()) useDefault();
}

void CSongView::paintKeyStrip(CControl* c, CCanvas* canvas, CRect) {
    // The strip has to be a direct child of a track row, since the cast is unchecked;
    // onKeyStripWheel relies on the same.
    CTrackRow* row = static_cast<CTrackRow*>(c->parent);
    CCanvasSink sink(canvas);
    drawPianoKeys(&sink, 0, 0, c->width, c->height, row->track->noteRowHeight, row->track->noteScroll());
}

bool CSongView::onKeyStripWheel(CControl* c, int, int, int modifiers, int delta, int) {
    CTrack* t = static_cast<CTrackRow*>(c->parent)->track;
    // With Ctrl the wheel changes the note height by 1 a turn, whatever the size of delta: a
    // negative delta adds, any other takes off. Without Ctrl it scrolls: from 100, a delta of 3
    // asks for 97.
    if (modifiers & kMouseCtrl) t->setNoteRowHeight(t->noteRowHeight + (delta < 0 ? 1 : -1));
    else t->setNoteScroll(t->noteViewScroll - delta);
    c->repaint();
    grid->repaint();
    return true;
}

void CSongView::paintGlyph(CControl* c, CCanvas* canvas, CRect) {
    CGlyphButton* b = static_cast<CGlyphButton*>(c);
    CGlyphState s;
    s.sequencer = sequencer;
    s.lane = b->lane;
    s.track = b->track;
    s.controllerLane = b->controllerLane;
    const CRect box = makeRect(0, 0, b->width, b->height);
    const bool hovered = app && app->hovered == c;
    // Toolbar glyphs are painted and finished here; the switch below sees just those that
    // paintToolbarGlyph did not take.
    if (paintToolbarGlyph(b, canvas, s, hovered, pressed == c)) return;
    switch (b->glyph) {
    case kGlyphMute:
    case kGlyphSolo:
    case kGlyphAddLane:
    case kGlyphLaneBypass:
    case kGlyphMuteAll:
    case kGlyphSoloAll:
    case kGlyphMonitor:
    case kGlyphShowLanes:
    case kGlyphStackLanes: {
        CLookElement* e = glyphPushed(b->glyph, s) ? &lookTrackControlsPushed : &lookTrackControls;
        drawSkinItem(canvas, box, e, 0);
        // Captions and drawings in the symbol colour, which the pushed
        // element lights.
        canvas->setPenColor(e->symbolColor);
        if (b->glyph == kGlyphMonitor) {
            drawArrow(canvas, e->symbolColor, box, 8, 3);
        } else if (b->glyph == kGlyphShowLanes) {
            // A list sign: two small frames and a line beside them.
            canvas->frameRect(e->symbolColor, makeRect(3, 3, 8, 8));
            canvas->frameRect(e->symbolColor, makeRect(3, 9, 8, 14));
            canvas->line(10, 5, 13, 5);
        } else if (b->glyph == kGlyphStackLanes) {
            const bool one = b->track && b->track->laneOverlay;
            // One line at y 8 while the lanes are overlaid, otherwise three lines at y 5, 8 and
            // 11.
            for (int i = 0; i < (one ? 1 : 3); ++i) canvas->line(4, 5 + 3 * i + (one ? 3 : 0), 12, 5 + 3 * i + (one ? 3 : 0));
        } else {
            // The all-tracks buttons carry their letter whatever their caption.
            const CStr text = b->glyph == kGlyphMuteAll ? CStr("M") : (b->glyph == kGlyphSoloAll ? CStr("S") : b->caption);
            canvas->drawText(e->symbolColor, text, box, 0);
        }
        break;
    }
    case kGlyphCloseLanes:
        drawArrow(canvas, lookTrack.symbolColor, box, 16, 3);
        break;
    case kGlyphOpenLanes:
        drawArrow(canvas, lookTrack.symbolColor, box, 8, 3);
        break;
    case kGlyphPadRow: {
        // What user2 points to depends on the glyph: a pad on the pad glyphs, but a track on the
        // lane area toggle. The cast holds for this glyph because buildTrackHeader stored a pad
        // there.
        const bool expanded = padExpanded(static_cast<CSound*>(b->user2));
        drawArrow(canvas, hovered ? lookTrack.symbolColor : lookWinBkgnd.fillColor, box, expanded ? 16 : 8, 4);
        break;
    }
    case kGlyphPadName: {
        const bool selected = b->track && (b->track->flags & 1);
        const CLookElement* e = selected ? &lookTrackSel : &lookTrack;
        const CStr text = fitTextToWidth(b->caption, b->width, [canvas](const CStr& x) { return canvas->textWidth(x); });
        canvas->drawText(hovered ? e->textColor : quietText(e->textColor, e->fillColor), text, box, textLeft);
        break;
    }
    default:
        // A number without a face: the look's plain line and frame colour.
        canvas->fillRect(lookLineColor, box);
        break;
    }
}

void CSongView::paintLaneDropLine(CTrackRow* row, CCanvas* canvas) {
    // A lane dragged within its track: a red line where it would go, at
    // the top of a lane after it, at the bottom of one before it.
    CControllerLane* dragged = dynamic_cast<CControllerLane*>(editState->dragTrack);
    CControllerLane* lane = dynamic_cast<CControllerLane*>(row->item);
    CTrack* t = row->track;
    // Dragging a whole track leaves dragged null through the cast, and a track's own row leaves
    // lane null, so neither draws a line. The dragged lane's own row is skipped as well.
    if (!t || editState->hoverTrack != t || !dragged || !lane || dragged == lane) return;
    const int a = t->controllerLanes.indexOf(dragged), b = t->controllerLanes.indexOf(lane);
    // A lane that is not in this track's list has no index, and without both indexes there is no
    // side to choose.
    if (a < 0 || b < 0) return;
    // Dragging lane 2 over lane 0 puts the line at the top of lane 0; dragging lane 0 over lane 2
    // puts it on the last pixel line of lane 2.
    const int32_t y = a > b ? 0 : row->height - 1;
    canvas->setPenColor(rgbColor(255, 0, 0));
    canvas->line(0, y, row->width, y);
}

// Collects what is dragged and what lies under it, lets dropIndicator choose shape and position,
// and only draws the outcome. Rules about where a drop is allowed belong there, not here.
void CSongView::paintDropIndicator(CTrackRow* row, CCanvas* canvas) {
    CTrack* t = row->track;
    if (editState->hoverTrack != t) return;
    CDropIndicatorInput in;
    // Plug-ins (also as files), track presets and the built-in instrument.
    in.drag = dragOverKind(runningDragEntries(app));
    in.instrumentTrack = t->trackType == kTrackInstrument;
    in.folder = t->trackType == kTrackFolder;
    in.rowWidth = row->width;
    in.rowHeight = row->height;
    CProgram* p = sequencer->currentProgram();
    CTrack* dragged = dynamic_cast<CTrack*>(editState->dragTrack);
    // Both lane indexes come from the row table, so they can be compared as list positions.
    // Without a program, or when the dragged item is no track, the index is -1.
    in.draggedLane = p && dragged ? rows.laneIndex(p->laneOf(dragged)) : -1;
    in.rowLane = rows.laneIndex(row->lane);
    in.padDropMode = editState->padDropMode;
    if (CSound* pad = editState->hoverPadRow) {
        in.hasPad = drumPadIndex(t, pad) >= 0;
        // The pad's top is counted from below the row's header, so the header height is added to
        // get a position within the row.
        in.padTop = kRowHeaderHeight + padRowTop(t, pad);
        in.padHeight = padRowHeight(pad);
    }
    const CDropIndicator d = dropIndicator(in);
    const Color red = rgbColor(255, 0, 0);
    canvas->setPenColor(red);
    switch (d.shape) {
    case CDropIndicator::line:
        canvas->line(d.x, d.y, d.x + d.width, d.y);
        break;
    case CDropIndicator::frame:
        canvas->frameRect(red, makeRect(d.x, d.y, d.x + d.width, d.y + d.height));
        break;
    case CDropIndicator::cutFrame: {
        // The corners are cut by 3 pixels: for a width of 100 and a height of 40, r is 99 and b is
        // 39, the top edge runs from 3 to 96, and four slanted lines join the sides.
        const int32_t r = d.width - 1, b = d.height - 1, c = 3;
        canvas->line(c, 0, r - c, 0);
        canvas->line(r, c, r, b - c);
        canvas->line(c, b, r - c, b);
        canvas->line(0, c, 0, b - c);
        canvas->line(0, c, c, 0);
        canvas->line(r - c, 0, r, c);
        canvas->line(0, b - c, c, b);
        canvas->line(r - c, b, r, b - c);
        break;
    }
    default:
        break;
    }
}
