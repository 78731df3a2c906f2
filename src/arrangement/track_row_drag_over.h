#pragma once
// What a drag over a track row marks as its drop target (the edit state's
// drop fields): an audio file over an open drum track's row its pad place,
// a dragged track over another unselected track, a dragged controller lane
// over an unselected lane of the same track, a device over any track.
// Pure; walks the song under the model lock. The window paints the marks
// from the fields.

#include <cstdint>
#include <vector>

#include "arrangement/song_drops.h"

class CBase;
class CSequencer;
class CSound;
class CTrack;

struct CRowDragTarget {
    int32_t padDropMode = 0;  // 1 the track, 2 before the pad, 3 in its place, 5 after the last pad
    CSound* pad = nullptr;
    CTrack* track = nullptr;
    bool operator==(const CRowDragTarget& o) const {
        return padDropMode == o.padDropMode && pad == o.pad && track == o.track;
    }
};

// The row shows item (its track, or a controller lane of its track); x
// and y are the pointer in the row, width and height its size. A lane
// target is kept as its track (the row's marks are drawn by track).
CRowDragTarget trackRowDragTarget(CSequencer* sequencer, const std::vector<CDragEntry>& items, CTrack* track,
                                  CBase* item, int32_t x, int32_t y, int32_t width, int32_t height);
