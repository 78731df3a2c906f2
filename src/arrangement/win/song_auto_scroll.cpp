// The idle's auto-scroll while a drag on the grid or the time ruler holds
// the mouse outside the grid: the horizontal bar repeats, the vertical
// bar (or an instrument track's note view) steps, and the grid gets a
// mouse move so that the edit follows.
#include "arrangement/auto_scroll.h"
#include "arrangement/win/song_view.h"
#include "editing/win/time_ruler.h"
#include "framework/gui/app.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_change_panels.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kListStep = 16;
// The object kinds whose drags scroll the track list: components (tracks
// among them) and kind 5.
constexpr int32_t kDragComponent = 1, kDragOtherKind = 5;

}  // namespace

void CSongView::autoScrollTrackList() {
    // The drag may come from another window (the browser's components):
    // this window then holds no pressed control, yet its list scrolls.
    if (!app || !visible || !(app->isDraggingType(kDragComponent, 0) || app->isDraggingType(kDragOtherKind, 0)))
        return;
    const CPoint mouse = cursorPosition();
    const CPoint at = getPosition(false);
    const CRect list = trackList->getRectInWindow();
    const int32_t my = mouse.y - at.y - list.top;
    const int32_t dy = my < 0 ? -kListStep : (my > trackList->height ? kListStep : 0);
    if (!dy) return;
    vScroll->setPosition(vScroll->position + dy);
    editState->scroll.y = vScroll->position;
    trackList->scrollY = vScroll->position;
    vScroll->repaint();
    grid->repaint();
    if (pressed) {
        const CRect p = pressed->getRectInWindow();
        pressed->mouseMove(mouse.x - at.x - p.left, mouse.y - at.y - p.top, kMouseLeft);
    }
    trackList->repaint();
}

void CSongView::autoScroll() {
    autoScrollTrackList();
    // A locator range on the ruler and a change dragged in the time
    // signature row (both kind 14) scroll only sideways.
    const bool onStrip = pressed && timeSigPanel->isListWidget(pressed);
    const bool onRuler = pressed && (pressed == timeRuler || onStrip);
    if (!pressed || (pressed != grid && !onRuler)) return;
    CAutoScrollInput in;
    in.onRuler = onRuler;
    in.kind = editState->dragKind;
    in.modifiers = editState->dragFlags;
    in.laneKind = editState->laneKind;
    const CPoint mouse = cursorPosition();
    const CPoint at = getPosition(false);
    const CRect g = grid->getRectInWindow();
    in.mx = mouse.x - at.x - g.left;
    in.my = mouse.y - at.y - g.top;
    in.gridWidth = grid->width;
    in.gridHeight = grid->height;
    in.vScroll = vScroll->position;
    CTrack* noteTrack = nullptr;
    if (!onRuler && autoScrollPart) {
        CTrack* t = sequencer->findTrackOfPart(autoScrollPart);
        for (const CTrackRowInfo& r : rows.rows)
            if (t && t->trackType == kTrackInstrument && !r.subRow && r.track == t) {
                noteTrack = t;
                in.noteTrack = true;
                in.rowTop = r.top;
                in.mainRowHeight = t->noteViewHeight;
            }
    }
    const CAutoScroll s = autoScrollStep(in);
    hScroll->setAutoRepeat(s.dx > 0 ? 4 : (s.dx < 0 ? 2 : 0));
    if (s.dy != 0) {
        if (s.noteScroll && noteTrack) {
            noteTrack->setNoteScroll(noteTrack->noteViewScroll + s.dy / 2);
            if (editState->dragKind == kEditRubberBand) editState->noteOffsetY -= s.dy / 2;
            trackList->repaint();
        } else {
            vScroll->setPosition(vScroll->position + s.dy);
            editState->scroll.y = vScroll->position;
            trackList->scrollY = vScroll->position;
            vScroll->repaint();
            trackList->repaint();
        }
        grid->repaint();
    }
    if (s.dx || s.dy) grid->mouseMove(in.mx, in.my, kMouseLeft);
    // The row's change follows its own moves: it goes on with the view.
    if (s.dx && onStrip) {
        const CRect r = pressed->getRectInWindow();
        pressed->mouseMove(mouse.x - at.x - r.left, mouse.y - at.y - r.top, kMouseLeft);
    }
}
