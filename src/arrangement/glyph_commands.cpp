#include "arrangement/glyph_commands.h"

#include <algorithm>

#include "editors/object_bar_edits.h"
#include "engine/list_items.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

bool nudgeSelection(CSequencer* seq, int32_t dx, int32_t dy) {
    if (!seq || (dx == 0 && dy == 0)) return false;
    CPart* part = seq->singleSelectedPart();
    if (part && part->countSelectedEvents() > 0) {
        if (dx != 0) return moveSelectedEvents(seq, seq->editState, part, dx);
        return transposeSelectedEvents(seq, seq->editState, part, part->type == kPartDrum ? -dy : dy);
    }
    if (dx == 0) return false;
    const int32_t step = seq->grid ? seq->grid->snapStep() : 1;
    int64_t earliest = INT64_MAX;
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) earliest = std::min<int64_t>(earliest, p->start);
    if (earliest == INT64_MAX) return false;
    int64_t move = static_cast<int64_t>(dx) * step;
    if (earliest + move < 0) move = -earliest;
    if (move == 0) return false;
    seq->moveSelectedParts(static_cast<int32_t>(move), 0, false, nullptr, nullptr);
    return true;
}
