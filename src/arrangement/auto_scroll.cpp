/*
 * Turns a drag position outside the grid into a scroll of 16 pixels per call, however far out the
 * mouse is, choosing each direction separately and keeping no state between calls.
 */
#include "auto_scroll.h"

#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"

namespace {

constexpr int32_t kStep = 16;
constexpr int32_t kHeaderStrip = 20;

}  // namespace

// The grid's edits that follow the mouse out of it (a move dragged with
// Alt does not).
bool editFollowsPointer(int32_t kind, int32_t modifiers) {
    switch (kind) {
    case kEditRubberBand:
    case kEditCopy:
    case kEditResizeEnd:
    case kEditDraw:
    case kEditLine:
    case kEditResizeStart:
        return true;
    case kEditMove:
        return !(modifiers & kMouseAlt);
    default:
        return false;
    }
}

CAutoScroll autoScrollStep(const CAutoScrollInput& in) {
    CAutoScroll s;
    // A press on the ruler scrolls for the locator edit alone, and only sideways.
    if (in.onRuler ? in.kind != kEditLocators : !editFollowsPointer(in.kind, in.modifiers)) return s;
    s.dx = in.mx < 0 ? -kStep : (in.mx > in.gridWidth ? kStep : 0);
    if (in.onRuler) return s;
    if (in.noteTrack && in.laneKind == kKindNotes) {
        // Adding the scroll position makes my comparable with rowTop: vScroll 40 and my 70 give
        // 110, which scrolls up when rowTop is 100, since 110 is below 120.
        const int64_t v = static_cast<int64_t>(in.vScroll) + in.my;
        s.dy = v < static_cast<int64_t>(in.rowTop) + kHeaderStrip
                   ? -kStep
                   : (v > static_cast<int64_t>(in.rowTop) + in.mainRowHeight ? kStep : 0);
        s.noteScroll = s.dy != 0;
    } else if (in.laneKind == kKindParts) {
        s.dy = in.my < 0 ? -kStep : (in.my > in.gridHeight ? kStep : 0);
    }
    return s;
}
