/*
 * Paints the note or drum lane and the controller lane from one edit state, and works out the step
 * cursor's rectangle. Both painters go from back to front: background, selection fill, grid, part
 * content, then outlines, so a selection never covers the events. Drag points are in content
 * pixels and the scroll is subtracted to reach the lane. The edit state's laneKind decides which
 * of the two areas shows a rubber band.
 */
#include "editors/lane_area_paint.h"

#include <vector>

#include "editing/edit_math.h"
#include "editing/lane_rows_paint.h"
#include "editing/paint_sink.h"
#include "editing/part_content_paint.h"
#include "editors/part_editor_view.h"
#include "framework/base/geometry.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/time_grid.h"
#include "sequencer/model/track.h"

namespace {

// The type test guards the cast, so a null part or another type gives false.
bool isSingleClip(const CPart* part) {
    return part && part->type == kPartAudio && !static_cast<const CAudioPart*>(part)->multiclip;
}

// A lane x snapped to the nearest grid step (ticks and back).
int32_t snappedX(CEditState* e, int32_t x) {
    // Takes and returns a content x, before the scroll is subtracted. Without a grid or a positive
    // zoom it is returned unchanged.
    if (!e->grid || !(e->zoom > 0.0f)) return x;
    const int32_t tick = snapToGrid(e->grid->snapStep(), pixelsToTicks(x, e->zoom), true);
    return tickX(tick, e->zoom);
}

// The time grid: a line every grid step (240 ticks with snapping off),
// then a line every beat of the song's meter over them.
void paintLaneGrid(CPaintSink* sink, const CLaneAreaView& v, const CLaneAreaColors& c) {
    CEditState* e = v.edit;
    int num = 4, den = 4;
    // The meter starts as 4/4, which stays in use when there is no sequencer. Only the denominator
    // matters to the lines.
    if (v.sequencer) v.sequencer->timeSignature(&num, &den);
    const int32_t step = e->grid ? e->grid->snapStep() : 1;
    std::vector<int32_t> xs;
    timeGridLines(0, v.width, e->scroll.x, e->zoom, step > 1 ? step : 240, xs);
    sink->setColor(c.stepLine);
    for (int32_t x : xs) sink->line(x, 0, x, v.height);
    // Drawn second, so where a beat and a step share an x the beat's colour is the one seen.
    timeGridLines(0, v.width, e->scroll.x, e->zoom, beatTicks(den), xs);
    sink->setColor(c.beatLine);
    for (int32_t x : xs) sink->line(x, 0, x, v.height);
}

// A band's or range's outline, as the look frames the selection.
void frameSelection(CPaintSink* sink, const CLaneAreaColors& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // A colour of -1 means the look has no selection frame; laneAreaColorsFromLook sets it so.
    if (c.selectionFrame == -1) return;
    sink->setColor(c.selectionFrame);
    sink->frameRect(x0, y0, x1, y1);
}

}  // namespace

// Step lines in the look's "Snap" grid colour, beat lines in its "Beats".
CLaneAreaColors laneAreaColorsFromLook() {
    // The colours are given by position, so their order must follow the members of
    // CLaneAreaColors.
    return CLaneAreaColors{lookGrid.fillColor,     lookGridSnap.fillColor, lookSelection.fillColor,
                           lookStepRec.frameColor, lookEventSel.fillColor, lookGridBeats.fillColor,
                           lookSelection.frame ? lookSelection.frameColor : -1};
}

bool stepCursorRect(const CLaneAreaView& v, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    CSequencer* seq = v.sequencer;
    // False is returned before the outputs are written, so a caller may read the rectangle only
    // after true.
    if (!seq || !v.part || !v.edit || seq->stepCursor.part() != v.part) return false;
    // The position counts in content time, as the events do: the lane
    // draws content time 0 at the part's offset.
    const double pos = static_cast<double>(seq->stepCursor.position()) + v.part->offset;
    const int32_t step = v.edit->grid ? v.edit->grid->stepTicks() : 240;
    *x0 = tickX(pos, v.edit->zoom) - v.edit->scroll.x;
    *x1 = tickX(pos + step, v.edit->zoom) - v.edit->scroll.x;
    *y0 = 0;
    *y1 = v.height;
    // Rows count down from key 127: note 60 at height 10 with scroll 500 covers y 170 to 180. An
    // audio part, or a drum kit without pads, keeps the full lane height.
    if (v.part->type == kPartMidi) {
        const int32_t note = seq->stepCursor.note();
        *y0 = (127 - note) * v.noteHeight - v.edit->scroll.y;
        *y1 = (128 - note) * v.noteHeight - v.edit->scroll.y;
        *x1 -= 1;
    } else if (v.part->type == kPartDrum && drumPadCount(v.track) > 0) {
        const int32_t last = drumPadCount(v.track) - 1;
        // This changes the sequencer's cursor, not just the picture: with 16 pads, note 60 becomes
        // 15. It has to happen before the pad is looked up.
        if (seq->stepCursor.note() > last) seq->stepCursor.setNote(last > 127 ? 127 : last);
        const int32_t top = padRowTop(v.track, drumPadAt(v.track, seq->stepCursor.note()));
        *y0 = top + 1 - v.edit->scroll.y;
        *y1 = top + 20 - v.edit->scroll.y;
        *x0 += 1;
        *x1 -= 1;
    }
    return true;
}

void paintLaneArea(CPaintSink* sink, const CLaneAreaView& v, const CLaneAreaColors& c) {
    CEditState* e = v.edit;
    if (!sink || !e) return;
    const int32_t w = v.width, h = v.height, sx = e->scroll.x, sy = e->scroll.y;
    sink->setColor(c.grid);
    sink->fillRect(0, 0, w, h);
    CPart* part = v.part;
    const bool band = e->dragKind == kEditRubberBand && (e->laneKind == kKindNotes || e->laneKind == kKindDrumSteps);
    // A press at content x 500 with scroll 300 is drawn at 200.
    int32_t bx0 = e->pressPoint.x - sx, bx1 = e->currentPoint.x - sx;
    int32_t by0 = e->pressPoint.y - sy, by1 = e->currentPoint.y - sy;
    if (isSingleClip(part)) {
        // Snapping is done on the content x and the scroll comes off afterwards; the other way
        // round, the edges would miss the grid lines whenever the scroll is not a whole number of
        // steps.
        bx0 = snappedX(e, e->pressPoint.x) - sx;
        bx1 = snappedX(e, e->currentPoint.x) - sx;
    }
    // A drag to the left or upwards gives the points in reverse, so each pair is put in order
    // before filling.
    orderPair(&bx0, &bx1);
    orderPair(&by0, &by1);
    if (band) {
        sink->setColor(c.selection);
        sink->fillRect(bx0, by0, bx1, by1);
    }
    // The range comes from the sequencer's edit state, which need not be the one this view scrolls
    // and zooms with. It must name this very part and not be empty, and it gives way to a running
    // rubber band.
    CEditState* range = v.sequencer ? v.sequencer->editState : nullptr;
    const bool showRange = part && isSingleClip(part) && !band && range && range->rangePart == part &&
                           range->rangeStart < range->rangeEnd;
    int32_t rx0 = 0, rx1 = 0;
    if (showRange) {
        rx0 = tickX(range->rangeStart, e->zoom) - sx;
        rx1 = tickX(range->rangeEnd, e->zoom) - sx;
        if (rx0 < 0) rx0 = 0;
        sink->setColor(c.selection);
        sink->fillRect(rx0, 0, rx1, h);
    }
    if (part) {
        if (part->type == kPartDrum) {
            drawDrumRowLines(sink, 0, 0, w, h, v.track, sy);
        } else if (part->type == kPartMidi) {
            drawKeyRows(sink, 0, 0, w, h, v.track, v.noteHeight, sy);
            drawOctaveLines(sink, 0, 0, w, h, v.track, v.noteHeight, sy);
        } else if (part->type == kPartAudio) {
            const int32_t ch = audioPartChannels(part);
            // Each channel gets an equal share of the height, 100 pixels each for two channels in
            // 200; a single channel needs no dividing line.
            if (ch > 1) drawRowLines(sink, 0, 0, w, h, ch, h / ch);
        }
        paintLaneGrid(sink, v, c);
        paintPartContent(sink, -sx, 0, w, h, v.track, part, 0, true, true, nullptr, e, sy, v.noteHeight);
        // The frames wait until the content is painted, or events would cover them.
        if (showRange) frameSelection(sink, c, rx0, 0, rx1, h);
        int32_t x0, y0, x1, y1;
        if (stepCursorRect(v, &x0, &y0, &x1, &y1)) {
            sink->setColor(c.stepRec);
            sink->frameRect(x0, y0, x1, y1);
        }
    }
    if (band) frameSelection(sink, c, bx0, by0, bx1, by1);
}

void paintControllerLaneArea(CPaintSink* sink, const CLaneAreaView& v, CControllerLane* lane,
                             const CLaneAreaColors& c) {
    CEditState* e = v.edit;
    if (!sink || !e) return;
    const int32_t w = v.width, h = v.height, sx = e->scroll.x;
    sink->setColor(c.grid);
    sink->fillRect(0, 0, w, h);
    // Without a part or a lane the background and the time grid are still painted.
    const bool content = v.part && lane;
    // The note and drum lanes draw their own bands and lines.
    const bool band = content && e->dragKind == kEditRubberBand && e->laneKind != kKindNotes &&
                      e->laneKind != kKindDrumSteps;
    // The band here takes its x from the drag and fills the full height, so the pointer's y plays
    // no part.
    int32_t bx0 = e->pressPoint.x - sx, bx1 = e->currentPoint.x - sx;
    orderPair(&bx0, &bx1);
    if (band) {
        sink->setColor(c.selection);
        sink->fillRect(bx0, 0, bx1, h);
    }
    if (content && e->dragKind == kEditLine && e->laneKind != kKindNotes) {
        sink->setColor(c.line);
        // This lane has no vertical scroll, so y is used as it is while x loses the scroll.
        sink->line(e->pressPoint.x - sx, e->pressPoint.y, e->currentPoint.x - sx, e->currentPoint.y);
    }
    paintLaneGrid(sink, v, c);
    if (!content) return;
    paintPartContent(sink, -sx, 0, w, h, v.track, v.part, 0, true, false, lane, e, 0, v.noteHeight);
    if (band) frameSelection(sink, c, bx0, 0, bx1, h);
}
