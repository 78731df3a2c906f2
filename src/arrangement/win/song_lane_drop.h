#pragma once
// The song window's drop on an existing lane, for the windows above it
// that hand it what is dropped on their lanes (the part editor): a header
// of its own, so that they need not read the song window's.

#include <cstdint>
#include <vector>

#include "arrangement/song_drops.h"

class CApp;
class CLane;
class CSequencer;

// The items of the application's running drag (none without one).
std::vector<CDragEntry> runningDragEntries(CApp* app);

// The lane drop of the sequencer's song window (CSongView::dropOnLane: what
// a drop on the grid over that lane does, at the song tick); without an
// open song window the same rules run, MP3 files passed over.
void dropOnSongLane(CSequencer* seq, CLane* lane, int32_t tick, const std::vector<CDragEntry>& items,
                    int32_t modifiers);
