/*
 * Copies the visible state of the song grid out of the song model, so that painting and hit tests
 * can work from CGridSnapshot alone. takeGridSnapshot first resets the old contents, then takes
 * the project's read lock, records the running band or line, and hands the program to Builder.
 * Builder drops table rows whose lanes are gone, walks the rest twice (unselected parts, then
 * selected ones) and turns ticks into clamped screen pixels, with the running edit's offsets
 * applied to the boxes but not to the song. partAtPoint and positionLineX work on the finished
 * copy and take no lock.
 */
#include "grid_snapshot.h"

#include "arrangement/song_colours.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/edit/edit_math.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"
#include "grid_part_content.h"
#include "tick_scale.h"
#include "track_rows.h"

namespace {

// A colour a damaged song stores outside 0x00BBGGRR paints as the default.
int32_t partColour(CTrack* track, CPart* part) {
    // An alias takes its source's colour, so recolouring the source changes its aliases as well. A
    // part without a valid colour falls back to its track, and without a track to -1.
    CPart* p = part->aliasSource ? part->aliasSource : part;
    if (validColour(p->colour) != -1) return p->colour;
    return track ? validColour(track->colour) : -1;
}

// The working state of one walk. It holds bare pointers into the row table and the song, so it
// must not outlive the lock taken in takeGridSnapshot, and the table must stay unchanged
// meanwhile.
struct Builder {
    CGridSnapshot* out;
    CSequencer* seq;
    const CTrackRows& rows;
    CEditState* edit;
    // A drag's deltaValue counts positions in this list, so a closed or hidden lane is stepped
    // over when a part is dragged vertically.
    std::vector<const CTrackRowInfo*> shown;  // the shown lanes' rows, display order
    std::unordered_set<const CLane*> live;

    // The subtraction is done in 64 bits and clamped last, since a far tick at a high zoom exceeds
    // 32 bits. At zoom 64 a beat of 960 ticks is 64 pixels, so tick 1920 with a scroll of 100
    // gives 28.
    int32_t sx(int64_t tick) const {
        return clampCoord(tickToPixel(static_cast<double>(tick), out->zoom) - out->scrollX);
    }

    // Compares edges, not corners, so a part longer than the whole view still passes although both
    // its ends lie outside.
    bool visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
        return x2 > 0 && x1 < out->width && y2 > 0 && y1 < out->height;
    }

    // Adds one box, with its content, in the given row. The row need not be the part's own: move
    // and copy previews pass the row under the drag, and the box's height and the track colour
    // come from that row.
    void addPart(const CTrackRowInfo* row, CPart* part, int32_t layer, int32_t index, int64_t start,
                 int64_t end, bool selectedLook, int32_t contentShift = 0) {
        CPartBox b;
        b.part = part;
        b.x1 = sx(start);
        b.x2 = sx(end);
        b.y1 = clampCoord(static_cast<int64_t>(row->top) - out->scrollY);
        // Both edges are inclusive, hence the - 1: top 100, laneHeight 40 and scrollY 30 give rows
        // 70 to 109.
        b.y2 = clampCoord(static_cast<int64_t>(row->top) + row->laneHeight - 1 - out->scrollY);
        // Leaving here keeps parts off the screen out of the list before their name is copied or
        // their content painted.
        if (!visible(b.x1, b.y1, b.x2, b.y2)) return;
        b.layer = layer;
        b.laneIndex = index;
        b.colour = partColour(row->track, part);
        b.name = part->getName();
        b.selectedLook = selectedLook;
        b.muted = (part->flags & kPartMuted) != 0;
        // Depends on aliasCount being current; takeGridSnapshot calls countAliases before the walk
        // for this.
        b.ghost = part->aliasSource && part->aliasSource->aliasCount >= 2;
        // The lane it is drawn in: a part dragged over a lane that may not
        // hold it shows only its outline.
        b.fits = row->lane && row->lane->acceptsPart(part);
        b.laneOpen = row->laneOpen;
        // Equal marks mean an empty range, which is what a part that does not fit its row keeps.
        b.contentFrom = b.contentTo = out->content.mark();
        if (b.fits) {
            CPartContentBox box{b.x1, b.y1, b.x2, b.y2, contentShift, selectedLook, out->width, out->scrollX};
            paintGridPartContent(&out->content, seq, edit, *row, part, box);
            // The content of this box is whatever the record gained since the first mark, so
            // nothing else may draw into the record between the two.
            b.contentTo = out->content.mark();
        }
        out->parts.push_back(b);
    }

    // Collects the frames of the parts below a folder, at any nesting, into the one row of the
    // closed folder. Subfolders recurse with the same row; the depth limit ends the recursion if
    // folders refer to each other in a circle.
    void folderContent(CProgram* program, CTrack* folder, const CTrackRowInfo* row, int depth) {
        if (depth > kMaxFolderDepth) return;
        const int32_t y1 = clampCoord(static_cast<int64_t>(row->top) - out->scrollY);
        const int32_t y2 = clampCoord(static_cast<int64_t>(row->top) + row->height - out->scrollY);
        for (CLane* l : listItems<CLane>(program->lanes)) {
            CTrack* t = l->track;
            // A track naming itself as its folder is skipped, otherwise it would recurse into
            // itself.
            if (!t || t->folder != folder || t == folder) continue;
            if (t->trackType == kTrackFolder) {
                folderContent(program, t, row, depth + 1);
                continue;
            }
            if (t->trackType == kTrackDrum) continue;
            for (CPart* p : listItems<CPart>(l->parts)) {
                const int32_t x1 = sx(p->start);
                // Stopping here relies on the lane keeping its parts ordered by start; an
                // unordered list would lose frames.
                if (x1 >= out->width) break;  // the rest lie further right
                const int32_t x2 = sx(static_cast<int64_t>(p->start) + seq->partLength(p));
                if (x2 > 0) out->folderFrames.push_back(CFrameBox{x1, y1, x2, y2});
            }
        }
    }

    // Fills the list of shown rows, then adds the boxes in paint order. Two passes over the lanes
    // put the selected parts after the unselected ones of every lane, so a part dragged across
    // lanes is painted on top.
    void build(CProgram* program) {
        for (CLane* l : listItems<CLane>(program->lanes)) live.insert(l);
        // Rows of lanes the song no longer holds (a step removed them since
        // the table was built) are skipped without being followed.
        for (const CTrackRowInfo& r : rows.rows)
            if (!r.subRow && live.count(r.lane)) shown.push_back(&r);
        const int kind = edit ? edit->dragKind : 0;
        // While an edit runs inside a track its deltas belong to notes or values, so the part
        // boxes stay where the song has them.
        const bool previews = edit && !edit->inTrack;
        // During a copy the originals stay in place and lose the selected look; the preview boxes
        // carry it instead.
        const bool copying = kind == kEditCopy && edit->laneKind == kKindParts;
        const int32_t dt = edit ? edit->deltaTime : 0, dv = edit ? edit->deltaValue : 0;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t li = 0; li < shown.size(); ++li) {
                const CTrackRowInfo* row = shown[li];
                CLane* lane = row->lane;
                // Only a closed folder outlines what it holds in its row.
                if (pass == 0 && row->trackType == kTrackFolder && !row->rowsOpen)
                    folderContent(program, row->track, row, 0);
                const int32_t n = lane->parts.count;
                int32_t i = 0;
                for (CPart* p : listItems<CPart>(lane->parts)) {
                    const int idx = i++;
                    const bool selected = (p->flags & kPartSelected) != 0;
                    if (selected != (pass == 1)) continue;
                    int64_t start = p->start;
                    int64_t end = start + seq->partLength(p);
                    const CTrackRowInfo* at = row;
                    int32_t shift = 0;
                    if (previews && selected) {
                        if (kind == kEditMove) {
                            start += dt;
                            end += dt;
                            // A target outside the shown lanes leaves the part in its own row
                            // while the time offset still applies: from row 2 with dv -3 the
                            // target is -1, so only the x moves.
                            const int64_t target = static_cast<int64_t>(li) + dv;
                            if (target >= 0 && target < static_cast<int64_t>(shown.size())) at = shown[static_cast<size_t>(target)];
                        } else if (kind == kEditResizeStart) {
                            start += dt;
                            // The shift cancels the moved start, so notes keep their place in the
                            // song. With start 960 and dt 240 the box begins at 1200, and a note
                            // 480 ticks into the part is still drawn at 960 + 480 = 1440.
                            shift = dt;
                        } else if (kind == kEditResizeEnd) {
                            end += dt;
                        }
                    }
                    // The layer ranks parts within a lane: with n = 4, the part at index 1 gets 1
                    // unselected and 5 selected, above every unselected one. laneIndex remains
                    // that of the part's own lane even when the box is drawn in another row.
                    addPart(at, p, pass * n + idx, static_cast<int32_t>(li), start, end, selected && !copying,
                            shift);
                    // The copy right after its original: parts drawn later
                    // (of lanes further down) lie on top of it.
                    const int64_t target = static_cast<int64_t>(li) + dv;
                    if (copying && previews && selected && target >= 0 && target < static_cast<int64_t>(shown.size())) {
                        const int64_t from = static_cast<int64_t>(p->start) + dt;
                        // INT32_MAX marks the box as a preview, which partAtPoint skips; without
                        // it a click could hit the copy rather than a real part.
                        addPart(shown[static_cast<size_t>(target)], p, INT32_MAX, static_cast<int32_t>(target),
                                from, from + seq->partLength(p), true);
                    }
                }
            }
    }
};

// The part an in-track edit runs in, while the program holds it.
CPart* liveEditPart(CEditState* edit, CProgram* program) {
    // The edit state may still point to a part that a step has removed, so the pointer is looked
    // up in the program's lanes before the caller follows it.
    if (!edit->inTrack || !edit->editPart || !program) return nullptr;
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->parts.indexOf(edit->editPart) >= 0) return edit->editPart;
    return nullptr;
}

// The rubber band (kind 1) or the line tool (kind 9) of the running edit,
// in screen pixels. Inside a track a band spans the whole height of the
// lane it edits when that is a controller lane or the clip of a
// single-clip audio part, whose band also snaps its edges as the range it
// marks does.
void takeBandOrLine(CGridSnapshot* out, CEditState* edit, CProgram* program) {
    // The edit's points include the scroll, so it is taken off to get screen pixels. The
    // arithmetic stays in 64 bits until clampCoord.
    const int64_t sx = out->scrollX, sy = out->scrollY;
    int64_t ax = edit->pressPoint.x, ay = static_cast<int64_t>(edit->pressPoint.y) + edit->noteOffsetY;
    int64_t bx = edit->currentPoint.x, by = edit->currentPoint.y;
    // The line keeps its direction from press to current point, so it returns before the ends are
    // sorted.
    if (edit->dragKind == kEditLine) {
        out->line = true;
        out->lineEnds = CFrameBox{clampCoord(ax - sx), clampCoord(ay - sy), clampCoord(bx - sx), clampCoord(by - sy)};
        return;
    }
    CPart* part = liveEditPart(edit, program);
    const bool singleClip = part && part->type == kPartAudio && !static_cast<CAudioPart*>(part->rootPart())->multiclip;
    if (edit->inTrack && (edit->controllerLane || singleClip)) {
        // laneOriginY is the negated top of the lane.
        ay = -static_cast<int64_t>(edit->laneOriginY);
        by = ay + edit->laneHeight;
    }
    // A step of 1 tick applies when snap is off or there is no grid. The zoom test protects the
    // conversion from pixels to ticks.
    if (singleClip && out->zoom > 0.0f) {
        const int32_t step = edit->grid && edit->grid->snapOn ? std::max(1, edit->grid->stepTicks()) : 1;
        // Snaps relative to the part's origin, not the song's. At zoom 64 a step of 240 ticks is
        // 16 pixels, so the edges land on multiples of 16 from partOriginX.
        auto snapped = [&](int64_t x) {
            const int32_t tick = snapToGrid(step, pixelsToTicks(x - edit->partOriginX, out->zoom), true);
            return edit->partOriginX + tickToPixel(tick, out->zoom);
        };
        ax = snapped(ax);
        bx = snapped(bx);
    }
    ax = clampCoord(ax - sx);
    bx = clampCoord(bx - sx);
    ay = clampCoord(ay - sy);
    by = clampCoord(by - sy);
    out->rubberBand = true;
    // A drag may run left or up, so the corners are sorted here for readers that expect x1 <= x2
    // and y1 <= y2.
    out->band = CFrameBox{static_cast<int32_t>(std::min(ax, bx)), static_cast<int32_t>(std::min(ay, by)),
                          static_cast<int32_t>(std::max(ax, bx)), static_cast<int32_t>(std::max(ay, by))};
}

}  // namespace

void takeGridSnapshot(CGridSnapshot* out, CSequencer* seq, const CTrackRows& rows, int32_t width, int32_t height,
                      int32_t scrollX, int32_t scrollY) {
    // The reset comes before the null checks, so a call without a sequencer or program leaves no
    // boxes of the previous paint behind.
    out->parts.clear();
    out->folderFrames.clear();
    out->content.start(width, height);
    out->changes.clear();
    out->width = width > 0 ? width : 0;
    out->height = height > 0 ? height : 0;
    out->scrollX = scrollX;
    out->scrollY = scrollY;
    out->hasProgram = false;
    out->rubberBand = false;
    out->line = false;
    if (!seq) return;
    CEditState* edit = seq->editState;
    out->zoom = clampZoom(edit ? edit->zoom : kDefaultZoom, kDefaultZoom);
    CProject* project = seq->project;
    COption* outline = project ? findNamedValue(&project->options, CStr("part-outline")) : nullptr;
    out->partOutline = outline ? outline->value : 1;
    out->numerator = seq->options[kOptNumerator];
    out->denominator = seq->options[kOptDenominator];
    // Steps wait while the song is walked; blocks go on (they change only
    // single values, such as the position).
    CProjectReadLock lock(project);
    // Fetched after the lock is taken, so that no step can remove the program between this call
    // and the walk.
    CProgram* program = seq->currentProgram();
    // Done before the program test: a band or line shows even without a program, and liveEditPart
    // accepts null.
    if (edit && (edit->dragKind == kEditRubberBand || edit->dragKind == kEditLine)) takeBandOrLine(out, edit, program);
    if (!program) return;
    out->hasProgram = true;
    out->position = program->position;
    seq->countAliases();
    for (CTimeSigPart* t : listItems<CTimeSigPart>(program->timeSigs))
        out->changes.push_back(CBarSignature{t->start, t->numerator, t->denominator});
    Builder b{out, seq, rows, edit, {}, {}};
    b.build(program);
}

// The box edges are inclusive. Of two boxes with the same layer the one added first wins, because
// a later one must be strictly higher.
CPart* partAtPoint(const CGridSnapshot& s, int32_t x, int32_t y) {
    const CPartBox* best = nullptr;
    for (const CPartBox& b : s.parts) {
        if (b.layer == INT32_MAX) continue;  // a copy's preview is no part
        if (x < b.x1 || x > b.x2 || y < b.y1 || y > b.y2) continue;
        if (!best || b.layer > best->layer) best = &b;
    }
    return best ? best->part : nullptr;
}

int32_t positionLineX(double tick, float zoom, int32_t scrollX, int32_t width) {
    // Rounds to the nearest tick first, so a fractional position lands on the same pixel as a part
    // edge at that tick: 959.6 is placed as 960.
    const double t = std::floor(tick + 0.5);
    const int64_t x = tickToPixel(t, zoom) - scrollX;
    return x >= 0 && x < width ? static_cast<int32_t>(x) : -1;
}

int32_t positionLineX(const CGridSnapshot& s) {
    return s.hasProgram ? positionLineX(s.position, s.zoom, s.scrollX, s.width) : -1;
}
