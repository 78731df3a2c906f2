/*
 * Maps a point in the keyboard column to a piano key, or to a drum pad row and the action its zone
 * stands for. For drums, drumRowAt finds the pad and the offset inside its row, and the press and
 * release functions read that target.
 */
#include "editors/keyboard_column_input.h"

#include "sequencer/model/drum_rows.h"
#include "sequencer/model/track.h"

int32_t pianoKeyAt(int32_t y, int32_t noteHeight) {
    if (noteHeight < 1) noteHeight = 1;
    // Floor division: a y above the top row is above key 127.
    const int64_t row = y >= 0 ? y / noteHeight : -((static_cast<int64_t>(-y) + noteHeight - 1) / noteHeight);
    const int64_t key = 127 - row;
    return key < 0 ? 0 : (key > 127 ? 127 : static_cast<int32_t>(key));
}

CDrumRowTarget drumRowAt(const CTrack* track, int32_t y) {
    CDrumRowTarget t;
    if (!track || y < 0) return t;
    const int32_t row = track->drumRowAtY(y);
    if (row < 0 || row >= drumPadCount(track)) return t;
    t.pad = drumPadAt(track, row);
    if (!t.pad) return t;
    t.offset = y - padRowTop(track, t.pad);
    // drumRowAtY clamps a y past the last row onto it.
    if (t.offset >= padRowHeight(t.pad)) t.pad = nullptr;
    return t;
}

int32_t drumRowPress(const CDrumRowTarget& t, int32_t x) {
    if (!t.pad) return kDrumRowNone;
    const int32_t d = t.offset;
    // In an expanded row, offset 30 auditions on the press, while offset 50 does nothing until the
    // release opens the menu.
    if ((d < kDrumRowHeight && x >= 20) || (padExpanded(t.pad) && d >= kDrumRowHeight && d < 44))
        return kDrumRowAudition;
    return kDrumRowNothing;
}

int32_t drumRowRelease(const CDrumRowTarget& t, int32_t x, bool leftButton) {
    if (!t.pad) return kDrumRowNone;
    const int32_t d = t.offset;
    if (d < kDrumRowHeight) return x < 20 && leftButton ? kDrumRowToggle : kDrumRowNothing;
    if (padExpanded(t.pad) && d < 44) return kDrumRowNothing;
    return kDrumRowParamMenu;
}

const char* drumStepParamName(int32_t index) {
    static const char* const kNames[] = {"Volume", "Pan", "Cutoff"};
    // An index out of range gives "Volume".
    return kNames[index >= 0 && index < 3 ? index : 0];
}
