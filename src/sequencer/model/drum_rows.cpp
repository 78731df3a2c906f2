/*
 * Answers which pad sits in which row of a drum track and how tall and how far down that row is.
 * Track queries go through kitOf, so a track that is no drum track acts like one with no pads. Row
 * positions are not stored: they are summed from the pads' flag words on each call, so a changed
 * flag moves the rows below it at once.
 */
#include "drum_rows.h"

#include "instruments/drum_pad.h"
#include "engine/list_items.h"
#include "instruments/synth_layer.h"
#include "track.h"

namespace {

// The type is tested as well as the layer, so a kit layer on a track of another type is ignored.
const CSynthLayer* kitOf(const CTrack* track) {
    return track && track->trackType == kTrackDrum ? track->drumKitLayer() : nullptr;
}

}  // namespace

int32_t drumPadCount(const CTrack* track) {
    const CSynthLayer* kit = kitOf(track);
    return kit ? kit->sounds.count : 0;
}

CSound* drumPadAt(const CTrack* track, int32_t index) {
    const CSynthLayer* kit = kitOf(track);
    return kit && index >= 0 ? kit->soundAt(index) : nullptr;
}

int32_t drumPadIndex(const CTrack* track, const CSound* pad) {
    const CSynthLayer* kit = kitOf(track);
    return kit && pad ? kit->sounds.indexOf(pad) : -1;
}

int32_t padFlags(const CSound* pad) {
    const CDrumPad* p = dynamic_cast<const CDrumPad*>(pad);
    return p ? p->padInts[0] : 0;
}

void setPadFlags(CSound* pad, int32_t flags) {
    // Replaces the whole word. To change one bit, start from padFlags, or the other flags are
    // lost.
    if (CDrumPad* p = dynamic_cast<CDrumPad*>(pad)) p->padInts[0] = flags;
}

int32_t padStepParam(const CSound* pad) {
    const CDrumPad* p = dynamic_cast<const CDrumPad*>(pad);
    // A stored index outside the three parameters shows Vol.
    return p && p->padInts[1] >= 0 && p->padInts[1] <= 2 ? p->padInts[1] : 0;
}

void setPadStepParam(CSound* pad, int32_t param) {
    // Stores the value unchecked; padStepParam does the range check when it reads.
    if (CDrumPad* p = dynamic_cast<CDrumPad*>(pad)) p->padInts[1] = param;
}

bool padExpanded(const CSound* pad) { return (padFlags(pad) & kPadRowExpanded) != 0; }

int32_t padRowHeight(const CSound* pad) { return padExpanded(pad) ? kDrumRowExpandedHeight : kDrumRowHeight; }

// The first pad also gives 0, so use drumPadIndex to tell it from a pad the kit does not hold.
int32_t padRowTop(const CTrack* track, const CSound* pad) {
    const CSynthLayer* kit = kitOf(track);
    if (!kit || !pad) return 0;
    int32_t y = 0;
    for (const CSound* s : listItems<CSound>(kit->sounds)) {
        if (s == pad) return y;
        y += padRowHeight(s);
    }
    return 0;
}

// Heights of 20, 64 and 20 end at 20, 84 and 104: y = 83 is row 1 and y = 84 is row 2. From 104 on
// the result is 3, the pad count, which is no valid pad index; a negative y gives row 0.
int32_t CTrack::drumRowAtY(int32_t y) const {
    if (y < 0) return 0;
    const CSynthLayer* kit = kitOf(this);
    if (!kit) return 0;
    int32_t top = 0, i = 0;
    for (const CSound* s : listItems<CSound>(kit->sounds)) {
        top += padRowHeight(s);
        if (y < top) return i;
        ++i;
    }
    return i;
}

int32_t CTrack::drumRowsHeight() const {
    const CSynthLayer* kit = kitOf(this);
    if (!kit) return 0;
    int32_t h = 0;
    for (const CSound* s : listItems<CSound>(kit->sounds)) h += padRowHeight(s);
    return h;
}
