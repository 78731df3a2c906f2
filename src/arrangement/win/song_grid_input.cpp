// The song grid's mouse, wheel and keys: positions made content positions
// and handed to the window-free grid editing; zooming; the part menu.
#include <algorithm>

#include "arrangement/grid_edit.h"
#include "arrangement/grid_hover.h"
#include "arrangement/grid_zoom.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/part_menu_functions.h"
#include "arrangement/pattern_keys.h"
#include "arrangement/selection_edits.h"
#include "arrangement/tick_scale.h"
#include "arrangement/win/program_tabs.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "editing/win/time_ruler.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

// Turns the song grid's mouse, wheel and key events into edits, scrolling and zooming. Positions
// arrive relative to the grid control, get the scroll bar positions added and go to gridEdit as
// content positions; what gridEdit needs from the window comes back through the hooks class.
// createGridEdit must run before the first mouse event, as the mouse handlers use gridEdit
// directly. Zoom and horizontal scroll also live in editState, so code that moves the horizontal
// bar for a zoom or a press copies the position there too.
class CGridInputHooks : public CGridEditHooks {
public:
    explicit CGridInputHooks(CSongView* v) : view(v) {}
    void repaint() override {
        if (view->grid) view->grid->repaint();
    }
    void showPartMenu(int32_t x, int32_t y) override { view->showPartMenu(x, y); }
    void openPart(CLane* lane, CPart* part) override { view->openEditor(part, lane); }
    // Each bar is moved before its handler is called, so the handler already finds the new
    // position in the bar it is given. An axis with a zero step is left alone.
    void scrollBy(int32_t dx, int32_t dy) override {
        if (dx) {
            view->hScroll->setPosition(view->hScroll->position + dx);
            view->onHScroll(view->hScroll);
        }
        if (dy) {
            view->vScroll->setPosition(view->vScroll->position + dy);
            view->onScroll(view->vScroll);
        }
        view->repaint();
    }
    void setPosition(double ticks) override {
        if (view->sequencer->project) view->sequencer->project->setPosition(ticks);
    }

private:
    CSongView* view;
};

// Coordinates go on as they come, relative to the control; the view adds the scroll offset.
void CSongGrid::mouseDown(int x, int y, int buttons) { view->gridMouseDown(this, x, y, buttons); }
void CSongGrid::mouseMove(int x, int y, int buttons) { view->gridMouseMove(this, x, y, buttons); }
void CSongGrid::mouseUp(int x, int y, int buttons) { view->gridMouseUp(this, x, y, buttons); }
bool CSongGrid::wheel(int x, int y, int modifiers, int delta, int extra) {
    return view->gridWheel(this, x, y, modifiers, delta, extra);
}

// The hooks must exist before the edit object that is given them. The rows are passed by address,
// so the edit object works on the view's own rows and not on a copy.
void CSongView::createGridEdit() {
    gridHooks = new CGridInputHooks(this);
    gridEdit = new CGridEdit(sequencer, &rows, gridHooks);
    onKeyDown = new CKeyDelegate(this, &CSongView::handleKeyDown);
    onKeyUp = new CKeyDelegate(this, &CSongView::handleKeyUp);
    programTabs = new CProgramTabs(this, programSelector);
    buildMuteSoloBar();
}

void CSongView::buildMuteSoloBar() {
    struct Button {
        int32_t glyph, x;
        const char* caption;
        const char* hint;
    };
    static const Button buttons[] = {{kGlyphMuteAll, 20, "M", "(Un)mute all tracks"},
                                     {kGlyphSoloAll, 38, "S", "(Un)solo all tracks"}};
    // Both buttons share the view's paint and change handlers, which have to tell them apart by
    // the control passed in. At 16 pixels wide, the first spans 20 to 36 and the second starts at
    // 38.
    for (const Button& d : buttons) {
        CGlyphButton* b = new CGlyphButton(this, d.glyph);
        b->setBounds(d.x, 3, 16, 16);
        b->caption = d.caption;
        b->hint = d.hint;
        b->name = d.hint;
        b->onPaint = new CPaintDelegate(this, &CSongView::paintGlyph);
        b->onChange = new CDelegate(this, &CSongView::onGlyphButton);
        muteSoloBar->addChild(b);
    }
}

// The window may go with its sequencer (whose edit state is gone by then):
// close() has committed a pending step already.
void CSongView::deleteGridEdit() {
    // The edit object goes before the hooks it was given. Clearing the pointers afterwards turns a
    // later cancelGridEdit into a no-op.
    delete gridEdit;
    delete gridHooks;
    delete programTabs;
    programTabs = nullptr;
    gridEdit = nullptr;
    gridHooks = nullptr;
}

void CSongView::cancelGridEdit() {
    if (gridEdit) gridEdit->cancel();
}

void CSongView::gridMouseDown(CControl*, int x, int y, int flags) {
    rebuildReleased();  // the rows' lanes first
    setFocusedChild(nullptr);
    // Brings the stored scroll in line with the bar before the edit starts. With the bar at 200, a
    // press at x 50 is handed on as content x 250.
    editState->scroll.x = hScroll->position;
    gridEdit->mouseDown(x + hScroll->position, y + vScroll->position, flags);
    // A note edit inside an open track scrolls its note view when dragged
    // above or below the track (the idle's auto-scroll).
    autoScrollPart = editState->inTrack && editState->dragKind ? editState->editPart : nullptr;
}

// The hover cursor is worked out only with no button down, so during a drag it keeps the shape it
// had at the press. The edit object gets the content position and also the plain control position.
void CSongView::gridMouseMove(CControl*, int x, int y, int flags) {
    if (!(flags & (kMouseLeft | kMouseRight | kMouseMiddle)))
        grid->cursor = gridHoverCursor(sequencer, &rows, x + hScroll->position, y + vScroll->position);
    gridEdit->mouseMove(x + hScroll->position, y + vScroll->position, flags, x, y);
}

void CSongView::gridMouseUp(CControl*, int x, int y, int flags) {
    // The edit has to finish first: resetView below forgets the lane and step it worked with.
    gridEdit->mouseUp(x + hScroll->position, y + vScroll->position, flags);
    // A mouse edit plays its notes itself: what it left is not played again.
    previewQuiet = true;
    autoScrollPart = nullptr;
    // The lane the edit ran in, its step and the held keys are forgotten.
    resetView();
    grid->repaint();
}

void CSongView::stopAutoScroll(CControl*, int, int, int) { hScroll->setAutoRepeat(0); }

// Ctrl zooms around the pointer; otherwise delta scrolls horizontally and extra vertically. The
// wheel is reported as handled in both cases, even when nothing moved.
bool CSongView::gridWheel(CControl*, int x, int y, int flags, int delta, int extra) {
    (void)y;
    if (flags & modCtrl) {
        const int invert = sequencer->project ? sequencer->project->readOption("invert-mouse-wheel-zoom", 0) : 0;
        zoomAround(x, editState->zoom * wheelZoomFactor(delta, invert));
        return true;
    }
    const int32_t h = hScroll->position, v = vScroll->position;
    hScroll->setPosition(h - delta);
    vScroll->setPosition(v - extra);
    // The positions are compared after the move, so a bar that stayed where it was, as at the end
    // of its range, does not run its handler.
    if (hScroll->position != h) onHScroll(hScroll);
    if (vScroll->position != v) onScroll(vScroll);
    return true;
}

bool CSongView::trackListWheel(CControl*, int, int, int, int delta, int extra) {
    const int32_t v = vScroll->position;
    // The list scrolls only vertically, so delta stands in when extra is zero: delta 30 with extra
    // 0 moves by 30, delta 30 with extra 10 moves by 10.
    vScroll->setPosition(v - (extra != 0 ? extra : delta));
    if (vScroll->position != v) onScroll(vScroll);
    return true;
}

// The limited zoom, not the requested one, is kept and written to the options. With paint false
// the caller repaints itself, once its scroll position is set as well.
void CSongView::setZoom(double zoom, bool paint) {
    editState->zoom = clampZoom(static_cast<float>(zoom), editState->zoom);
    setOptionFloat(sequencer->options, kOptZoom, editState->zoom);  // the view state stays with the song
    if (paint) {
        timeRuler->repaint();
        grid->repaint();
    }
    updateScrollRanges();
}

void CSongView::zoomAround(int32_t anchorX, double zoom) {
    const CZoomResult r = ::zoomAround(editState->scroll.x, anchorX, editState->zoom, zoom);
    // The zoom goes in first because setZoom also updates the scroll ranges; the new scroll
    // position is then set against the new ranges and not the old ones.
    setZoom(r.zoom, false);
    hScroll->setPosition(r.scrollX);
    // Read back from the bar, so the stored scroll is the position the bar really took.
    editState->scroll.x = hScroll->position;
    timeRuler->positionX = -1;
    repaintSideRows();
    repaint();
}

void CSongView::zoomTo(double zoom) {
    if (sequencer->options[kOptAutoscroll]) {
        // Left of the start while the position is near it: the anchor is
        // then the middle, where the position stands, and it stays there.
        editState->scroll.x = centredScrollX(sequencer->positionTicks(), editState->zoom, gridWidth());
        hScroll->setPosition(editState->scroll.x);
    }
    // The anchor comes from editState->scroll.x and not from the bar, so the centred value set
    // above counts even where the bar settled elsewhere.
    zoomAround(zoomAnchorX(editState->scroll.x, gridWidth()), zoom);
}

// The tests run in order of priority and the first match ends the search: modifiers alone, Escape,
// pattern keys, Alt with arrows, Backspace, the editing keys, then plain navigation. A null keyArg
// counts as key 0, the case of a modifier alone.
bool CSongView::handleKeyDown(CControl*, int* keyArg, int modifiers) {
    rebuildReleased();  // the rows' lanes first
    const int key = keyArg ? *keyArg : 0;
    CPart* part = nullptr;
    CTrack* track = nullptr;
    sequencer->singleSelectedPartAndTrack(&part, &track);
    if (key == 0) return modifierDuringMove();
    // The arrows, Escape, comma and period act only while the view (or,
    // docked, its frame) has the keyboard focus.
    const bool focused = hasKeyboardFocus(this);
    // Escape never reaches the keys below: it cancels a running drag, or is reported as not
    // handled.
    if (key == keyEscape) {
        if (!focused || !editState->dragKind) return false;
        gridEdit->cancel();
        return true;
    }
    if (sequencer->isPatternPlaying() && patternKeyIndex(key, modifiers) >= 0) {
        CProgram* prog = sequencer->currentProgram();
        CMarkerPart* marker = patternKeyMarker(prog, key, modifiers);
        // A pattern key with no marker ends here as not handled, so it does not fall through to
        // the editing keys.
        if (!marker) return false;
        prog->jumpToPart(marker, true);
        return true;
    }
    if (focused && (modifiers & modAlt)) {
        if ((key == ::keyUp || key == ::keyDown) && part) {
            // Shift makes the step finer here: 1 instead of 8.
            const int32_t amount = (modifiers & modShift) ? 1 : 8;
            sequencer->nudgeEventValues(part, key == ::keyUp ? amount : -amount);
            return true;
        }
        if (key == keyLeft || key == keyRight) {
            const int32_t step = editState->grid ? editState->grid->snapStep() : 1;
            sequencer->resizeSelection(part, key == keyRight ? step : -step, true);
            return true;
        }
    }
    if (key == keyBackspace && part) {
        deleteSelection(sequencer, part);
        return true;
    }
    // handleEditKey comes first and takes the Ctrl+arrows; it declines the plain arrows, which
    // then reach navigateSongKey.
    if (handleEditKey(key, modifiers)) return true;
    return focused && navigateSongKey(this, key, part, modifiers);
}

// Called for key 0 on key down and on key up alike, so both pressing and letting go of the
// modifier update the move.
bool CSongView::modifierDuringMove() {
    // A move of notes in a track's lane area follows Alt (length and
    // velocity) at once, without waiting for the mouse to move.
    if (!hasKeyboardFocus(this) || editState->dragKind != kEditMove || editState->laneKind != kKindNotes) return false;
    repeatPointerMove(this);
    return true;
}

void CSongView::showPartMenu(int32_t x, int32_t y) {
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    CPartMenuState state;
    if (CProject* root = sequencer->project) {
        state.undoName = root->undoName();
        state.redoName = root->redoName();
    }
    // Only the parts in the lanes of the current rows are counted; ghosts is the share of the
    // selected ones that have an alias source.
    for (CLane* l : rows.currentLanes)
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) {
                ++state.selected;
                if (p->aliasSource) ++state.ghosts;
            }
    CPart* single = sequencer->singleSelectedPart();
    state.stepRecordable = single && (single->type == kPartMidi || single->type == kPartDrum);
    // The test of stepRecordable also keeps a missing single part from matching a step cursor that
    // has no part.
    state.stepRecording = state.stepRecordable && sequencer->stepCursor.part() == single;
    bool separatorLast = true;  // none at the top, none twice
    for (const CPartMenuEntry& e : partMenuEntries(state)) {
        if (e.action == kPartMenuSeparator) {
            if (!separatorLast) menu->addItem(menuItemSeparator, CStr(), nullptr);
            separatorLast = true;
            continue;
        }
        if (e.action == kPartMenuFunctions) {
            // The functions section may add nothing. Comparing the item count keeps separatorLast
            // true in that case, so the next separator is dropped and two never meet.
            const int before = menu->items->count;
            addPartMenuFunctions(this, menu, x, y);
            if (menu->items->count != before) separatorLast = false;
            continue;
        }
        CMenuItem* item = menu->addItem(menuItemNormal, e.text, new CDelegate(this, &CSongView::onPartMenu));
        item->tag = e.action;
        item->checkMark = e.checked;
        separatorLast = false;
    }
    const CRect at = grid->getRectInWindow();
    const CPoint p = getPosition(false);
    // x and y are content positions, so the scroll is taken off again: content x 250 with the bar
    // at 200 opens the menu 50 pixels right of the grid's left edge.
    menu->move(p.x + at.left + x - hScroll->position, p.y + at.top + y - vScroll->position);
    menu->showPopup();
}

// The tag holds the entry's action, put there by showPartMenu.
void CSongView::onPartMenu(CControl* item) {
    if (item) runAction(item->tag);
}
