/*
 * Makes a drum track out of a sliced loop, inside the caller's undo step. The track comes first
 * because the kit reader needs it; slices are then read into a local kit, a part with one hit per
 * pad is built, and kit and part are recorded last. Without pads the function returns early with
 * the bare track.
 */
#include "arrangement/rex_drum_drop.h"

#include "arrangement/song_drops.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "mixer/kit_file.h"
#include "mixer/kit_steps.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kOpenTrackFlags = 0x403;  // selected, shown by the next rebuild, lane area open
constexpr int32_t kPadRowHeight = 20;

}  // namespace

CTrack* dropRexDrumTrack(CSequencer* seq, const CStr& path, CUndoAction* step, const CRexApi* api, bool* read) {
    if (read) *read = false;
    if (!seq || !step) return nullptr;
    CLane* lane = seq->addTrack(kTrackDrum, seq->currentProgram(), step, -1);
    if (!lane || !lane->track) return nullptr;
    CTrack* track = lane->track;
    seq->clearTrackSelection();
    track->flags |= kOpenTrackFlags;
    const CStr title = pathChangeExt(pathFileName(path), CStr());
    track->setName(title);
    CKitContent kit;
    if (api) {
        readRexKit(*api, path, track, kKitMaxPads, &kit);
    } else {
        CRexApi loaded = CRexApi();
        // The library stays loaded only for this one read, and a failed load still hands back the
        // new track.
        if (!loadRexLibrary(rexLibraryPath(), &loaded)) return track;
        readRexKit(loaded, path, track, kKitMaxPads, &kit);
        releaseRexLibrary(&loaded);
    }
    const size_t count = kit.pads.size();
    if (count == 0) return track;
    if (read) *read = true;
    CDrumPart* part = new CDrumPart;
    part->start = 0;
    part->length = 0;
    part->setName(title);
    part->flags |= 1;
    int32_t last = 0;
    for (size_t i = 0; i < count; ++i) {
        // A pad without a slice position gets position 0.
        const int32_t tick = rexSliceTick(i < kit.slicePositions.size() ? kit.slicePositions[i] : 0);
        CDrumEvent* e = newDrumEvent(nullptr);
        e->row = static_cast<int32_t>(i);
        part->insertEvent(tick, e);
        // The largest tick is tracked because slice order need not be time order.
        if (tick > last) last = tick;
    }
    part->length = rexPartLength(last);
    // The old height is recorded before it changes, so undo can restore it. Eight pads add 160
    // pixels.
    step->recordIntValue(&track->noteViewHeight);
    track->noteViewHeight += kPadRowHeight * static_cast<int32_t>(count);
    appendKit(seq, track, &kit, step);
    step->recordInsert(part, &lane->parts, -1);
    return track;
}
