/*
 * Works out what span to render and, for selected parts, changes the live program's flags until
 * the scope restores them. The scope holds plain pointers, so the program, its lanes and parts
 * must outlive it or its restore().
 */
#include "export/export_range.h"

#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

CExportRange CSelectedPartsScope::begin(CSequencer* sequencer) {
    // Undoes an earlier begin() first, so altered flags are never saved as the originals. This
    // also deselects its parts unless restore(false) ran before.
    restore();
    CExportRange range;
    CProgram* program = sequencer ? sequencer->currentProgram() : nullptr;
    if (!program) return range;
    this->program = program;
    bool any = false;
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        lanes.push_back({lane, lane->readFlags()});
        lane->clearFlags(kLaneMuted | kLaneSoloed);
        for (CPart* part : listItems<CPart>(lane->parts)) {
            parts.push_back({part, part->flags});
            if (part->flags & kPartSelected) {
                part->flags &= ~kPartMuted;
                const double start = part->start;
                const double end = start + sequencer->partLength(part);
                // The first selected part sets both ends, as the initial 0.0 is no real bound.
                // Parts at 4 to 8 and 6 to 12 give 4 to 12.
                if (!any || start < range.start) range.start = start;
                if (!any || end > range.end) range.end = end;
                any = true;
            } else {
                part->flags |= kPartMuted;
            }
        }
    }
    program->updateSoloState();
    return range;
}

void CSelectedPartsScope::restore(bool deselect) {
    for (const CLaneFlags& l : lanes) {
        l.lane->clearFlags(kLaneMuted | kLaneSoloed);
        l.lane->setFlags(l.flags & (kLaneMuted | kLaneSoloed));
    }
    // Lanes get back only mute and solo; a part's whole flag word is overwritten, losing other
    // changes made meanwhile.
    for (const CPartFlags& p : parts) p.part->flags = deselect ? p.flags & ~kPartSelected : p.flags;
    if (program) program->updateSoloState();
    program = nullptr;
    lanes.clear();
    parts.clear();
}

CExportRange exportRange(CSequencer* sequencer, int32_t source, CSelectedPartsScope* scope) {
    CExportRange range;
    if (!sequencer) return range;
    if (source == 1) {
        if (CProgram* program = sequencer->currentProgram()) {
            range.start = program->loopStart;
            range.end = program->loopEnd;
        }
    } else if (source == 2) {
        if (scope) range = scope->begin(sequencer);
    } else {
        range.end = sequencer->getLength();
    }
    return range;
}
