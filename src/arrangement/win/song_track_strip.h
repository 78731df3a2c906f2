#pragma once
// The song window's strip column: the strip of the selected track, the
// large one (buildTrackStrip) while the named value "mixer-panel" is
// non-zero, else the compact mixer strip of its channel under a header
// naming its component (the sequencer's header alone without a channel).
// Rebuilt when what it would show changed; between rebuilds only changed
// controls repaint.
// Windows build only.

#include <cstdint>

#include "arrangement/song_strip_key.h"
#include "mixer/win/mixer_strips.h"

class CSequencer;

class CSongTrackStrip : public CMixerStrips {
public:
    CSongTrackStrip(CWindow* window, CSequencer* seq);
    void rebuild() override;
    // Once per idle: rebuilds when the key moved, else repaints what
    // changed; returns the controls painted (-1 after a rebuild).
    int update();
    CSequencer* seq;
    int32_t bits = 0;  // the column's own section bits
    CSongStripKey shownKey;
    int32_t stripBottom = 0;
};
