/*
 * Works out which track or drum pad a drag over a row would mark. The dragged entries are first
 * reduced to a few flags, then the cases are tried in the order audio file, track, controller
 * lane, device, and the first that fits gives the result. A default result, with mode 0 and no
 * track, marks nothing.
 */
#include "arrangement/track_row_drag_over.h"

#include "arrangement/track_rows.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The upper part of a pad's row places a dropped file before the pad.
constexpr int32_t kPadInsertZone = 28;

struct CDraggedKinds {
    bool audio = false, track = false, device = false;
    CControllerLane* lane = nullptr;
};

// The flags add up over the entries, so a mixed drag can set several and the order of tests in
// trackRowDragTarget decides between them. Of several dragged lanes the first is kept.
CDraggedKinds classify(const std::vector<CDragEntry>& items) {
    CDraggedKinds k;
    for (const CDragEntry& e : items) {
        if (e.kind == kDragFile && isAudioFileName(e.text)) k.audio = true;
        if (e.kind == kDragInternal && e.text == CStr("Track") && e.object) k.track = true;
        if (e.kind == kDragInternal && e.text == CStr("param") && e.object && !k.lane)
            k.lane = static_cast<CControllerLane*>(e.object);
        if ((e.kind == kDragFile && dragExtension(e.text) == CStr(".DLL")) || e.kind == kDragPlugin ||
            (e.kind == kDragInternal && e.text == CStr("Synthesizer")))
            k.device = true;
    }
    return k;
}

// The lane pointer is compared and not followed, so a lane that no track holds simply gives null.
CTrack* trackOfLane(CSequencer* seq, const CControllerLane* lane) {
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t->controllerLanes.indexOf(lane) >= 0) return t;
    return nullptr;
}

}  // namespace

CRowDragTarget trackRowDragTarget(CSequencer* seq, const std::vector<CDragEntry>& items, CTrack* track, CBase* item,
                                  int32_t x, int32_t y, int32_t width, int32_t height) {
    CRowDragTarget d;
    if (!seq || !track || !item || x < 0 || y < 0 || x >= width || y >= height) return d;
    // The song walked as it stands: no step changes it meanwhile, and a row
    // older than the last undo may name a track or lane that went.
    CProjectReadLock lock(seq->project);
    const bool trackRow = item == track;
    if (seq->tracks.indexOf(track) < 0 || (!trackRow && track->controllerLanes.indexOf(item) < 0)) return d;
    const CDraggedKinds k = classify(items);
    if (k.audio && trackRow && track->trackType == kTrackDrum && trackLaneOpen(track)) {
        d.track = track;
        if (y < kRowHeaderHeight) {
            d.padDropMode = 1;
            return d;
        }
        // From here y counts from the first pad's row. For a pad whose top is at 40, a pointer at
        // y 70 gives rowY 50, 10 into the pad, so mode 2; at y 90 it is 30 into the pad, so mode
        // 3.
        const int32_t rowY = y - kRowHeaderHeight;
        const int32_t pads = drumPadCount(track);
        const int32_t i = track->drumRowAtY(rowY);
        if (i < pads) {
            d.pad = drumPadAt(track, i);
            d.padDropMode = rowY - padRowTop(track, d.pad) < kPadInsertZone ? 2 : 3;
        } else {
            d.padDropMode = 5;
            // A drum track without pads gives mode 5 with a null pad, so a reader of the result
            // must allow for that pair.
            d.pad = pads > 0 ? drumPadAt(track, pads - 1) : nullptr;
        }
        return d;
    }
    if (k.track && trackRow && !(track->flags & kTrackSelected)) {
        d.track = track;
        return d;
    }
    // A controller lane moves only within its own track, so a lane row of another track is no
    // target.
    if (k.lane && !trackRow && !(item->flags & 1) && trackOfLane(seq, k.lane) == track) {
        d.track = track;
        return d;
    }
    if (k.device && trackRow) d.track = track;
    return d;
}
