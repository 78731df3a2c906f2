#pragma once
// The drum rows of a drum track in the editors' drum lanes: one row per pad
// of the track's kit (pad i plays note 36 + i), 20 pixels high, or 64 when
// the pad's row is expanded to show a step parameter (a 20-pixel header and
// a 44-pixel parameter area).

#include <cstdint>

class CSound;
class CTrack;

constexpr int32_t kDrumRowHeight = 20;
constexpr int32_t kDrumRowExpandedHeight = 64;
constexpr int32_t kDrumParamAreaHeight = 44;
// The pad flag word's bit of an expanded row.
constexpr int32_t kPadRowExpanded = 2;

// The pads of the track's kit (0 for a track without one) and pad i, or null.
int32_t drumPadCount(const CTrack* track);
CSound* drumPadAt(const CTrack* track, int32_t index);
int32_t drumPadIndex(const CTrack* track, const CSound* pad);

// A pad's flag word and the step parameter its expanded row shows (0 Vol,
// 1 Pan, 2 Cutoff); 0 for a sound that is no drum pad.
int32_t padFlags(const CSound* pad);
void setPadFlags(CSound* pad, int32_t flags);
int32_t padStepParam(const CSound* pad);
void setPadStepParam(CSound* pad, int32_t param);
bool padExpanded(const CSound* pad);
int32_t padRowHeight(const CSound* pad);

// The y of the pad's row: the sum of the rows above it; 0 when the track's
// kit does not hold the pad.
int32_t padRowTop(const CTrack* track, const CSound* pad);
