#include "part_mute.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/list_items.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_consistency.h"

void toggleSelectedPartsMute(CSequencer* sequencer) {
    CProgram* p = sequencer ? sequencer->currentProgram() : nullptr;
    if (!p) return;
    std::vector<const void*> muted;
    for (CLane* l : listItems<CLane>(sequencer->currentLanes())) {
        // The lane's newly muted parts end their notes, clips and drum
        // hits together: one pass over its note-offs and voices.
        muted.clear();
        for (CPart* part : listItems<CPart>(l->parts)) {
            if (!(part->flags & kPartSelected)) continue;
            if (part->flags & kPartMuted) {
                part->flags &= ~kPartMuted;
            } else {
                part->flags |= kPartMuted;
                muted.push_back(part);
            }
        }
        std::sort(muted.begin(), muted.end());
        releaseLaneNotes(l, muted.data(), muted.size());
        l->endPartClips(muted.data(), muted.size());
        // A frozen lane plays its file, not its parts' events (whose clips
        // would start over it): only the parts' automation is primed.
        const int32_t first = l->freezeEntries.count > 0 ? 1 : 0;
        if (p->started)
            for (CPart* part : listItems<CPart>(l->parts))
                if (part->flags & kPartSelected) l->seekPart(p->position, part, first);
    }
    sequencer->raiseChange(changeSeqParts);
}
