#pragma once
// What the song window's strip column shows for the selection: the
// selected track and, through the track strip's plan, the component,
// channel and choices its strip is built from. A difference from the key of
// the last build means a rebuild. Pure; walks the song under the model
// lock.

#include <cstdint>

class CChannel;
class CComp;
class CSequencer;
class CTrack;

struct CSongStripKey {
    CTrack* track = nullptr;
    CComp* comp = nullptr;
    CChannel* channel = nullptr;
    int32_t large = 0, learn = 0, target = 0, targets = 0, output = 0, outputs = 0, programs = 0;
    int32_t inserts = 0, buses = 0, bits = 0, trackType = 0;
    bool operator==(const CSongStripKey& o) const;
};

// What the compact strip shows for a track: an audio or drum track's own
// channel; for an instrument track what its first MIDI output feeds, a
// later find replacing an earlier one: a track's first output channel, a
// component's channel at the track's output index (channel 0, and index 0
// stored, when the index is out of range), a bus's first channel. Without
// a channel the component is the sequencer: its header shows, no strip.
struct CCompactStripTarget {
    CComp* comp = nullptr;
    CChannel* channel = nullptr;
};
CCompactStripTarget compactStripTarget(CSequencer* seq, CTrack* track);

// The current track: the first of the song's tracks that is selected or has
// a selected shown controller lane, or null.
CTrack* songStripTrack(CSequencer* seq);
// The key of the strip the column would build now (in the compact view
// without a track, the sequencer's header); bits are the column's section
// bits.
CSongStripKey songStripKey(CSequencer* seq, int32_t bits);
