/*
 * Paints what lies inside one part box of the song grid, in one of three layouts: a closed row, an
 * open lane with the current controller lane laid over the notes, or an open lane with the
 * controller lanes stacked below. Each layout cuts the box to the grid's right edge first and
 * hands the events to paintPartContent. The order of the calls is the stacking order on screen, so
 * backgrounds and grid lines come before the events and the step cursor after them.
 */
#include "grid_part_content.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/lane_rows_paint.h"
#include "editing/paint_sink.h"
#include "editing/part_content_paint.h"
#include "engine/list_items.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_grid.h"
#include "sequencer/model/track.h"
#include "track_rows.h"

namespace {

constexpr int32_t kHeaderStrip = 20;
// The content painter draws nothing narrower; a box cut at the grid's
// right edge keeps at least this much.
constexpr int32_t kMinContentWidth = 16;

// Gives 1 with snapping off or without a grid, which paintTimeGridLines then takes as 240 ticks.
int32_t stepOf(CEditState* edit) {
    CGrid* g = edit ? edit->grid : nullptr;
    // Not snapStep: that fires the grid's observer.
    return g && g->snapOn ? g->stepTicks() : 1;
}

// The step-recording cursor: one grid step wide at the step position, on
// the step note's row (a MIDI part) or the step's drum row, framed in the
// "Step rec" colour and cut to the area.
void stepCursor(CPaintSink* s, CSequencer* seq, CEditState* edit, CTrack* t, CPart* part, int32_t left,
                int32_t areaTop, int32_t right, int32_t areaBottom, int32_t shift, double zoom, int32_t rowHeight) {
    int32_t position = 0;
    if (seq->stepCursor.part() != part || !seq->stepCursor.active(&position)) return;
    // The tick relative to the box's left edge: the part's offset is added and the content shift
    // taken off.
    const int64_t tick = static_cast<int64_t>(position) + part->offset - shift;
    const int32_t step = edit && edit->grid ? edit->grid->stepTicks() : 240;
    auto xOf = [&](int64_t t) {
        // Limited while still a double, since casting a value outside the int32_t range is
        // undefined. At zoom 64 a step of 240 ticks is 16 pixels wide.
        const double x = left + std::floor(static_cast<double>(t) * zoom / 960.0);
        return static_cast<int32_t>(std::max(-1.0e9, std::min(1.0e9, x)));
    };
    int32_t x0 = xOf(tick), x1 = xOf(tick + step);
    int64_t y0, y1;
    if (part->type == kPartDrum) {
        const int32_t rows = drumPadCount(t);
        if (rows <= 0) return;
        const int32_t row = std::max(0, std::min({seq->stepCursor.note(), rows - 1, 127}));
        // The strip taken off here and the 21 added below leave the frame one pixel under areaTop
        // plus the pad's row top, and 20 pixels high.
        const int64_t rowTop = static_cast<int64_t>(areaTop) - kHeaderStrip + padRowTop(t, drumPadAt(t, row));
        y0 = rowTop + 21;
        y1 = rowTop + 41;
        ++x0;
    } else {
        const int32_t note = std::max(0, std::min(127, seq->stepCursor.note()));
        // Note 127 is the top row: note 60 with rows of 10 pixels and a scroll of 500 starts 170
        // pixels below areaTop.
        y0 = static_cast<int64_t>(areaTop) + static_cast<int64_t>(127 - note) * rowHeight - t->noteScroll();
        y1 = y0 + rowHeight;
    }
    // The cut is made in 64 bits, so the casts below get values within the area. A cursor scrolled
    // wholly out of it ends up empty and is dropped.
    y0 = std::max<int64_t>(y0, areaTop);
    y1 = std::min<int64_t>(y1, areaBottom);
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    if (x1 <= x0 || y1 <= y0) return;
    s->setColor(lookStepRec.frameColor);
    s->frameRect(x0, static_cast<int32_t>(y0), x1, static_cast<int32_t>(y1));
}

}  // namespace

void paintTimeGridLines(CPaintSink* s, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t stepTicks,
                        int32_t scrollX, double zoom, int32_t denominator) {
    if (stepTicks == 1) stepTicks = 240;
    std::vector<int32_t> xs;
    // A box that begins left of the view has a negative left; lines are looked up from pixel 0 on.
    const int32_t from = std::max(left, 0);
    timeGridLines(from, right, scrollX, zoom, stepTicks, xs);
    s->setColor(lookPanel.separatorColor);
    for (int32_t x : xs) s->line(x, top, x, bottom);
    // Beat lines come second so that they cover the step lines they coincide with.
    timeGridLines(from, right, scrollX, zoom, beatTicks(denominator), xs);
    s->setColor(lookPanel.frameColor);
    for (int32_t x : xs) s->line(x, top, x, bottom);
}

void paintGridPartContent(CPaintSink* s, CSequencer* seq, CEditState* edit, const CTrackRowInfo& row, CPart* part,
                          const CPartContentBox& b) {
    CTrack* t = row.track;
    // With a grid 800 wide, a box from 100 to 5000 is cut at 800, and one starting at 790 at 806.
    // A box narrower than the minimum keeps its own x2.
    if (!s || !part || !t) return;
    // Past the grid's right edge nothing shows; the painters stop there.
    const int32_t right = std::min(b.x2, std::max(b.gridWidth, b.x1 + kMinContentWidth));
    const int32_t left = b.x1;
    if (right <= std::max(left, 0)) return;
    const int32_t shift = b.contentShift;
    // The step cursor shows on the part whatever the row shows of its content.
    if (!row.laneOpen) {
        // The option hides the events of closed rows only; open lanes paint them regardless.
        if (seq->options[kOptPartContent])
            paintPartContent(s, left, b.y1 + 1, right, b.y2 - 1, t, part, shift, b.selected, false, nullptr, edit,
                             t->noteScroll(), t->noteRowHeight);
        if (b.selected)
            stepCursor(s, seq, edit, t, part, left, b.y1 + 1, right, b.y2 - 1, shift,
                       edit ? edit->zoom : 64.0, t->noteRowHeight);
        return;
    }
    const int32_t scrollX = b.scrollX;
    const double zoom = edit ? edit->zoom : 64.0;
    const int32_t denominator = seq->options[kOptDenominator];
    const int32_t step = stepOf(edit);
    const int32_t top = b.y1 + kHeaderStrip;
    // noteViewHeight counts from the box top and includes the header strip.
    const int32_t noteBottom = b.y1 + t->noteViewHeight;
    const bool drum = part->type == kPartDrum;
    const int32_t rowHeight = drum ? kHeaderStrip : t->noteRowHeight;
    // Collected up front because the stacked layout must know which shown lane is the last.
    std::vector<CControllerLane*> shown;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes))
        if (l->shown) shown.push_back(l);
    // Overlay layout: the current shown lane shares the notes' area and is painted over them, with
    // no vertical scroll. It returns here, so row lines, the marked range and the stacked lanes
    // belong to the other layout.
    if (t->laneStacking && t->laneOverlay) {
        paintTimeGridLines(s, left, top, right, noteBottom, step, scrollX, zoom, denominator);
        paintPartContent(s, left, top, right, noteBottom, t, part, shift, b.selected, true, nullptr, edit,
                         t->noteScroll(), rowHeight);
        if (CControllerLane* l = currentShownLane(t))
            paintPartContent(s, left, top, right, noteBottom - 2, t, part, shift, b.selected, true, l, edit, 0,
                             rowHeight);
        if (b.selected) stepCursor(s, seq, edit, t, part, left, top, right, noteBottom, shift, zoom, rowHeight);
        return;
    }
    CEditState* e = edit;
    const bool audio = part->type == kPartAudio;
    CAudioPart* ap = audio ? static_cast<CAudioPart*>(part) : nullptr;
    // An alias takes its channel count, and so its row lines, from its source part.
    CAudioPart* source = ap && part->aliasSource ? static_cast<CAudioPart*>(part->aliasSource) : ap;
    // Also stands for e not being null: the range reads below go through e only when this is true.
    const bool rangeShown = e && e->rangePart == part && b.selected && ap && !ap->multiclip &&
                            e->rangeStart < e->rangeEnd;
    // Capped at half of INT32_MAX to leave room for later sums; tick 480 at zoom 64 is 32 pixels
    // right of left.
    auto xOf = [&](int32_t tick) {
        return static_cast<int32_t>(std::min<int64_t>(INT32_MAX / 2, left + static_cast<int64_t>(tick * zoom / 960.0)));
    };
    // The marked range, as the "Selection" element paints it: its fill now,
    // its frame over everything else at the end, both laid out over the
    // whole range (held within kElementReach of the view).
    const int32_t rangeLeft = static_cast<int32_t>(
        elementStart(&lookSelection, std::max(left, rangeShown ? xOf(e->rangeStart) : 0), true));
    // The smallest of the box's end, the range's end and the reach past the grid wins. Without a
    // range both edges are computed from 0 and go unused.
    const int32_t rangeRight = static_cast<int32_t>(
        std::min<int64_t>({b.x2, rangeShown ? xOf(e->rangeEnd) : 0, int64_t(b.gridWidth) + kElementReach}));
    if (rangeShown)
        s->drawElementIn(&lookSelection, skinNoFrame, rangeLeft, top, rangeRight, noteBottom, rangeLeft, top,
                         rangeRight, noteBottom);
    // Row lines appear on a selected part only. Audio gets them from two channels up: a view of
    // 220 with two channels gives rows of (220 - 20) / 2 = 100 pixels.
    if (b.selected) {
        if (drum) drawDrumRowLines(s, left, top, right, noteBottom, t, 0);
        else if (part->type == kPartMidi) drawKeyRows(s, left, top, right, noteBottom, t, rowHeight, t->noteScroll());
        else if (source && source->channels > 1)
            drawRowLines(s, left, top, right, noteBottom, source->channels,
                         (t->noteViewHeight - kHeaderStrip) / source->channels);
    }
    paintTimeGridLines(s, left, top, right, noteBottom, step, scrollX, zoom, denominator);
    // Drawn after the time grid, so that octave lines lie over the vertical lines, while the key
    // rows lie under them.
    if (b.selected && part->type == kPartMidi)
        drawOctaveLines(s, left, top, right, noteBottom, t, rowHeight, t->noteScroll());
    paintPartContent(s, left, top, right, noteBottom, t, part, shift, b.selected, true, nullptr, edit,
                     t->noteScroll(), rowHeight);
    if (t->laneStacking) {
        int32_t y = noteBottom;
        for (size_t i = 0; i < shown.size(); ++i) {
            CControllerLane* l = shown[i];
            // The last shown lane is painted two pixels short, but y still advances by the full
            // height, so the lanes keep the positions their heights add up to.
            const int32_t h = i + 1 == shown.size() ? l->height - 2 : l->height;
            s->setColor(colorBlack);
            s->line(left, y - 1, right, y - 1);
            paintTimeGridLines(s, left, y, right, y + h, step, scrollX, zoom, denominator);
            paintPartContent(s, left, y, right, y + h, t, part, shift, b.selected, true, l, edit, 0, rowHeight);
            y += l->height;
        }
    }
    // Confined to the note area even when controller lanes are stacked below it.
    if (b.selected) stepCursor(s, seq, edit, t, part, left, top, right, noteBottom, shift, zoom, rowHeight);
    if (rangeShown)
        s->drawElementIn(&lookSelection, skinNoFill, rangeLeft, top, rangeRight, noteBottom, rangeLeft, top, rangeRight,
                         noteBottom);
}
