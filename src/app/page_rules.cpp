/*
 * Computes page numbers from the values passed in and keeps no state between calls. The hit test
 * and the stepping functions only return an index, so switching pages is left to the caller.
 * movePageNumber changes one record per call and needs the same from and to for each record of a
 * move. collectPagedComponents appends to the caller's list without emptying it first.
 */
#include "app/page_rules.h"

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool modularTabShown(int32_t pageModular, int32_t pageCount, int32_t alwaysShow) {
    return pageModular != 0 || pageCount == 1 || alwaysShow != 0;
}

int32_t pageIndexAtX(const std::vector<int32_t>& widths, bool modularShown, int32_t x) {
    int64_t left = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // A hidden page 0 takes no width but keeps its index: with widths 50, 60 and Modular
        // hidden, x = 55 gives page 1.
        if (i == 0 && !modularShown) continue;
        const int64_t right = left + (widths[i] > 0 ? widths[i] : 0);
        if (x >= left && x < right) return static_cast<int32_t>(i);
        left = right;
    }
    return -1;
}

// Moving 4 to 2 turns 4 into 2, 2 into 3 and 3 into 4; 1 and 5 stay.
void movePageNumber(CUndoAction* step, CEditorRect* record, int32_t from, int32_t to) {
    if (!record || record->page <= 0) return;
    const int32_t page = record->page;
    int32_t next = page;
    if (page == from)
        next = to;
    else if (to < from && page >= to && page < from)
        next = page + 1;
    else if (to > from && page > from && page <= to)
        next = page - 1;
    // An unchanged page leaves no entry in the undo step.
    if (next == page) return;
    if (step)
        step->setIntValue(&record->page, next);
    else
        record->page = next;
}

int32_t wheelPage(int32_t current, int32_t delta, int32_t pageCount) {
    const int32_t d = delta > 0 ? 1 : delta < 0 ? -1 : 0;
    const int32_t n = current - d;
    return n >= 0 && n < pageCount ? n : current;
}

int32_t priorPage(int32_t current, bool modularShown) {
    if (modularShown && current > 0) return current - 1;
    // With Modular hidden, page 1 is the lowest reachable.
    if (current >= 2) return current - 1;
    return current;
}

int32_t nextPage(int32_t current, int32_t pageCount) { return current < pageCount - 1 ? current + 1 : current; }

namespace {

// Depth first, so an insert's own inserts follow it directly; a cycle of inserts would never end.
void addWithInserts(CComp* c, CList* out) {
    if (!c) return;
    out->add(c);
    for (CChannel* ch : listItems<CChannel>(c->outputChannels))
        for (CComp* insert : listItems<CComp>(ch->inserts)) addWithInserts(insert, out);
}

}  // namespace

void collectPagedComponents(CProject* project, CList* out) {
    if (!project || !out) return;
    for (CComp* c : listItems<CComp>(project->children)) {
        addWithInserts(c, out);
        if (c->kind == kindComp && c->type == compSequencer) {
            CSequencer* seq = static_cast<CSequencer*>(c);
            // A track's channels are the sequencer's: their inserts are listed.
            for (CTrack* t : listItems<CTrack>(seq->tracks)) out->add(t);
            if (seq->editorComp) out->add(seq->editorComp);
        }
    }
    for (CComp* bus : listItems<CComp>(project->buses)) addWithInserts(bus, out);
}
