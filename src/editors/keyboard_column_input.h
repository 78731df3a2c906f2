#pragma once
// What a press and a release in the part editor's keyboard column mean:
// the piano key under a y, and for a drum track which pad row and which
// zone of it (the arrow corner, the name, an expanded row's parameter
// area).

#include <cstdint>

class CSound;
class CTrack;

// The key of the row at y (lane pixels, scroll added), held to 0..127.
int32_t pianoKeyAt(int32_t contentY, int32_t noteHeight);

enum CDrumRowHit : int32_t {
    kDrumRowNone = 0,
    kDrumRowToggle,     // the arrow corner: expand or collapse (on release)
    kDrumRowAudition,   // the name, or an expanded row's upper parameter area
    kDrumRowParamMenu,  // the row below its name (on release)
    kDrumRowNothing,
};

struct CDrumRowTarget {
    CSound* pad = nullptr;
    int32_t offset = 0;  // pixels below the row's top
};

// The pad row at content y of the track's kit (null pad when none).
CDrumRowTarget drumRowAt(const CTrack* track, int32_t contentY);
// A press: audition in the name area right of the corner, or 20..43
// pixels into an expanded row; nothing otherwise.
int32_t drumRowPress(const CDrumRowTarget& t, int32_t x);
// A release: the corner of the name area toggles (left button only),
// below the name area the parameter menu opens, except in the upper
// parameter area of an expanded row.
int32_t drumRowRelease(const CDrumRowTarget& t, int32_t x, bool leftButton);

// The names of a drum row's step parameters, by index 0..2; an index out
// of range reads as 0.
const char* drumStepParamName(int32_t index);
