#pragma once
// The commands of the song view's glyph buttons that change the song,
// without the window: nudging the selection (the snap bar's toggles are
// in snap_zoom_bars.h).

#include <cstdint>

class CSequencer;

// "Move Left" / "Move Right" (dx: -1 or +1 snap steps, 1 tick with snapping
// off) and, with dy, the selected notes up (dy > 0) or drum steps down.
// The single selected part's selected events move if it has any, else the
// selected parts (never before the song's start). False when nothing moved.
bool nudgeSelection(CSequencer* sequencer, int32_t dx, int32_t dy);
