// What keeps playback and the derived lists consistent with the model when
// undo steps are applied, undone and redone between blocks: the pending
// note-offs of changed notes, the lanes' re-seek requests and the pin lists
// in track order. Runs where steps run (no allocation, no GUI work).
#include <algorithm>

#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/undo.h"
#include "event_moves.h"
#include "lane.h"
#include "part.h"
#include "program.h"
#include "sequencer.h"
#include "song_consistency.h"
#include "track.h"

namespace {

// Back into time order after due times changed: an insertion sort, stable
// and without the allocation a library sort may make.
void resort(CMidiBuffer* b) {
    for (int i = 1; i < b->count; ++i) {
        const CMidiBufferEvent e = b->entries[i];
        int j = i;
        while (j > 0 && b->entries[j - 1].time > e.time) {
            b->entries[j] = b->entries[j - 1];
            --j;
        }
        b->entries[j] = e;
    }
    for (int i = 0; i < b->count; ++i) b->entries[i].next = i + 1 < b->count ? &b->entries[i + 1] : nullptr;
}

}  // namespace

bool pendingOfPart(const CMidiBufferEvent& e, const CPart* part) {
    // Addresses only: the part that made the entry may be gone (a step
    // dropped with it) while its note-off still waits for the next block.
    return part && (e.part == part || e.source == part);
}

void moveListItem(CList& list, void* item, int at, bool frontOnly) {
    int i = list.indexOf(item);
    if (i < 0) return;
    while (i > at) {
        list.swap(i - 1, i);
        --i;
    }
    while (!frontOnly && i < at && i + 1 < list.count) {
        list.swap(i, i + 1);
        ++i;
    }
}

void CSequencer::orderTrackPins() {
    int j = 0, k = 0;
    for (CTrack* t : listItems<CTrack>(tracks)) {
        const int32_t ty = t->trackType;
        if ((ty == kTrackInstrument || ty == kTrackDrum) && t->firstMidiOutput() &&
            midiOutputs.indexOf(t->firstMidiOutput()) >= 0)
            moveListItem(midiOutputs, t->firstMidiOutput(), j++, false);
        if ((ty == kTrackAudio || ty == kTrackDrum) && t->firstOutputChannel() &&
            outputChannels.indexOf(t->firstOutputChannel()) >= 0)
            moveListItem(outputChannels, t->firstOutputChannel(), k++, false);
    }
}

void CSequencer::handleChange(int flags) {
    if (flags & 0x20) orderTrackPins();
}

void shiftChangedNotes(CSequencer* seq, CUndoChange* change, int call) {
    CPart* part = static_cast<CPart*>(change->item);
    // A record of the changed nodes names them itself; an exchange names
    // the note-ons selected at its first application (noteAffectedNotes),
    // whatever is selected when it is undone or redone. Pending entries are
    // only compared by address: an entry may outlive its part's step.
    const CEventMoves* moves = dynamic_cast<CEventMoves*>(change->partner);
    const int32_t k = change->changeKind;
    const bool forward = call == 1 || call == 4;
    // Moved or resized notes take their note-offs along (back on undo);
    // notes that went or changed in place end now; any other edit (a
    // transpose, a quantize) leaves them due where they were.
    const bool moved = k == kChangeResized && (forward || call == 2);
    const bool endNow = (k == 6 && forward) || k == 2 || (k == kChangeNoteAdded && call == 2);
    for (CProgram* p : listItems<CProgram>(seq->programs))
        for (CLane* l : listItems<CLane>(p->lanes)) {
            if (!l->track || l->track->trackType != kTrackInstrument) continue;
            CMidiBuffer* pending = l->pending;
            bool any = false;
            for (int i = 0; (moved || endNow) && i < pending->count; ++i) {
                CMidiBufferEvent& e = pending->entries[i];
                if (!pendingOfPart(e, part)) continue;
                if (moves ? !moves->holds(e.event) : change->scratch.indexOf(e.event) < 0) continue;
                if (moved)
                    e.time += forward ? change->changeValue : -static_cast<double>(change->changeValue);
                else
                    e.time = 0.0;  // the note went or changed: its note-off goes now
                if (e.time < 0.0) e.time = 0.0;
                any = true;
            }
            if (any) resort(pending);
        }
    // The lanes holding the part or a ghost of it seek again: changesDone
    // finds them once for the whole step.
}

namespace {

int32_t partChangeKind(const CUndoChange* change) {
    const int32_t k = change->changeKind;
    if (k != 0) return k;
    // Recorded without a kind: what the record does with the part.
    if (change->applyTo == &change->holding) return 6;    // removed
    if (change->applyFrom == &change->holding) return 3;  // inserted
    return 2;  // moved between lists, or its start or length changed
}

}  // namespace

bool partChangeEndsNotes(const CUndoChange* change, int call) {
    const int32_t k = partChangeKind(change);
    const bool forward = call == 1 || call == 4;
    return (k == 6 && forward) || k == 2 || (k == 3 && call == 2);
}

bool endChangedPartClips(CSequencer* seq, CUndoChange* change, int call) {
    CPart* part = static_cast<CPart*>(change->item);
    const int32_t k = partChangeKind(change);
    if (k != 2 && k != 3 && k != 6) return false;
    const bool forward = call == 1 || call == 4;
    // Ended once the step's changes are all made (changesDone), in one
    // pass over the voices for all its parts.
    if ((k == 6 && forward) || k == 2 || (k == 3 && call == 2)) seq->touched.ended.push_back(part);
    return true;
}

void releaseLaneNotes(CLane* lane, const void* const* sorted, size_t count) {
    if (count == 0) return;
    auto among = [&](const void* p) { return p && std::binary_search(sorted, sorted + count, p); };
    bool any = false;
    for (int i = 0; i < lane->pending->count; ++i) {
        CMidiBufferEvent& e = lane->pending->entries[i];
        if (e.time != 0.0 && (among(e.part) || among(e.source))) {
            e.time = 0.0;
            any = true;
        }
    }
    if (any) resort(lane->pending);
}

void releasePartNotes(CSequencer* seq, const void* const* sorted, size_t count) {
    if (count == 0) return;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        for (CLane* l : listItems<CLane>(p->lanes))
            if (l->track && l->track->trackType == kTrackInstrument) releaseLaneNotes(l, sorted, count);
}
