/*
 * Keeps the row numbers in a track's drum events in step with the order of its kit's sounds. Each
 * change is given as a function from old row to new; swapRows applies it to a clone of every
 * source part it affects and records the exchange in an undo step. renumberDrumRows adds to a step
 * its caller holds, while deleteDrumSound opens and commits its own.
 */
#include "mixer/drum_row_edits.h"

#include <vector>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/sound.h"
#include "mixer/pad_edits.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Every source part of the track's drum parts, once, over all programs.
std::vector<CPart*> drumSources(CSequencer* sequencer, CTrack* track) {
    std::vector<CPart*> sources;
    for (CProgram* p : listItems<CProgram>(sequencer->programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            if (l->track != track) continue;
            for (CPart* part : listItems<CPart>(l->parts)) {
                // Several parts can share one root. Listed twice it would be mapped twice, and
                // after deleting pad 0 a row 3 would end at 1 instead of 2.
                CPart* source = part->rootPart();
                if (source->type != kPartDrum) continue;
                bool seen = false;
                for (CPart* s : sources) seen = seen || s == source;
                if (!seen) sources.push_back(source);
            }
        }
    return sources;
}

// The copy's events with rows mapped; a row mapped to -1 leaves, its delta
// going to the next event.
template <typename F>
void remapRows(CPart* copy, F map) {
    CEventNode* head = copy->firstEvent();
    CEventNode* kept = nullptr;
    CEventNode* last = nullptr;
    int32_t carry = 0;
    for (CEventNode* e = head; e;) {
        // Read first, because e is unlinked and perhaps freed below.
        CEventNode* next = e->next;
        CDrumEvent* d = static_cast<CDrumEvent*>(e);
        const int row = map(d->row);
        if (row < 0) {
            // Deltas count from the event before: of 10, 20 and 30 with the middle one leaving,
            // the last becomes 50 and still falls at 60.
            carry += e->delta;
            e->next = nullptr;
            freeEventNode(e);
        } else {
            d->row = row;
            e->delta += carry;
            carry = 0;
            e->next = nullptr;
            if (last)
                last->next = e;
            else
                kept = e;
            last = e;
        }
        e = next;
    }
    copy->setFirstEvent(kept);
}

template <typename F>
void swapRows(CUndoAction* step, CSequencer* sequencer, CTrack* track, F map) {
    for (CPart* source : drumSources(sequencer, track)) {
        // An earlier change of this step not yet applied is built upon:
        // several pads dropped at once each move the rows the last one left.
        CPart* from = static_cast<CPart*>(pendingEventCopy(step, source));
        if (!from) from = source;
        bool changes = false;
        for (CEventNode* e = from->firstEvent(); e && !changes; e = e->next) {
            const int row = static_cast<CDrumEvent*>(e)->row;
            changes = map(row) != row;
        }
        // Parts whose rows all stay put are neither cloned nor recorded.
        if (!changes) continue;
        CPart* copy = from->clone(false);
        remapRows(copy, map);
        recordEventSwap(step, source, copy);
    }
}

void deleteFromTrack(CSequencer* sequencer, CBase* sound) { deleteDrumSound(sequencer, static_cast<CSound*>(sound)); }

}  // namespace

// A negative from opens a gap at to for a new pad. Otherwise the pad moves and those between close
// up: from 1 to 3 turns row 1 into 3, 2 into 1 and 3 into 2.
void renumberDrumRows(CUndoAction* step, CSequencer* sequencer, CTrack* track, int from, int to) {
    if (!step || !sequencer || !track || from == to) return;
    swapRows(step, sequencer, track, [from, to](int r) {
        if (from < 0) return r >= to ? r + 1 : r;
        if (r == from) return to;
        if (to <= r && r < from) return r + 1;
        if (from < r && r <= to) return r - 1;
        return r;
    });
}

// Removes the pad, its strip and its events in one step, so a single undo restores them. Returns
// false, with nothing recorded, unless the pad is in the drum kit of one of the tracks.
bool deleteDrumSound(CSequencer* sequencer, CSound* pad) {
    if (!sequencer || !pad || !sequencer->project) return false;
    CTrack* track = sequencer->findTrackOfSound(pad);
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    const int i = layer ? layer->sounds.indexOf(pad) : -1;
    if (i < 0) return false;
    CProject* project = sequencer->project;
    CUndoAction* step = project->beginUndoStep(CStr("Delete"), sequencer, 0x40090);
    step->recordRemove(pad, &layer->sounds);
    recordPadStripRemoval(step, track, pad);
    // With i = 2, events on row 2 leave, row 3 becomes 2 and row 1 stays.
    swapRows(step, sequencer, track, [i](int r) { return r == i ? -1 : r > i ? r - 1 : r; });
    project->commitUndoStep(step, false);
    return true;
}

void registerDrumSoundDeleter() { CTrack::deleteDrumSoundHook = &deleteFromTrack; }
