#include "arrangement/glyph_commands.h"

#include <algorithm>

#include "arrangement/edit_keys.h"
#include "editors/object_bar_edits.h"
#include "engine/list_items.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

bool nudgeSelection(CSequencer* seq, int32_t dx, int32_t dy) {
    // The keys' nudge, over every lane of the current program.
    return seq && nudgeSelection(seq, &seq->currentLanes(), dx, dy);
}
