#include "arrangement/glyph_commands.h"

#include <algorithm>

#include "arrangement/edit_keys.h"
#include "arrangement/track_rows.h"
#include "editing/object_bar_edits.h"
#include "engine/list_items.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

bool nudgeSelection(CSequencer* seq, int32_t dx, int32_t dy) {
    // The keys' nudge, over the lanes the track list shows, in its order
    // (a lane step moves to the row above or below).
    if (!seq) return false;
    CTrackRows rows;
    shownLanes(seq, &rows.laneList);
    return nudgeSelection(seq, &rows, dx, dy);
}
