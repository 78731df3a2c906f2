/*
 * Sounds the first selected notes of the single selected part when they change. update() packs the
 * part and those notes into a list of numbers, compares it with the list seen last, and on a
 * difference lets the old preview go before it starts a new one. tick() counts that preview down,
 * and release() clears the keys update() remembered.
 */
#include "arrangement/note_preview.h"

#include <cstring>

#include "editing/lane_values.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "sequencer/model/events.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The notes a preview plays: the part's first selected event and the
// selected ones that start with it, each as its time and what it plays.
void collectNotes(CPart* part, std::vector<uint64_t>* out, std::vector<int32_t>* keys) {
    CEventNode* e = part->firstEvent();
    int64_t tick = 0;
    for (; e && !(e->flags & kEventSelected); e = e->next) tick += e->delta;
    if (!e) return;
    tick += e->delta;
    out->push_back(reinterpret_cast<uintptr_t>(part));
    for (CEventNode* n = e; n; n = n->next) {
        // Deltas count from the previous event, so the first non-zero one after e ends the group;
        // e's own delta is already in tick.
        if (n != e && n->delta != 0) break;
        if (!(n->flags & kEventSelected)) continue;
        uint32_t what = 0;
        if (part->type == kPartMidi) {
            what = static_cast<CMidiEvent*>(n)->message;
            if (isNoteOn(what)) keys->push_back(midiData1(what));
        } else if (part->type == kPartDrum) {
            const CDrumEvent* d = static_cast<CDrumEvent*>(n);
            uint32_t vol = 0;
            static_assert(sizeof vol == sizeof d->vol, "a float's bits");
            std::memcpy(&vol, &d->vol, sizeof vol);
            what = static_cast<uint32_t>(d->row) ^ (vol << 8);
        }
        // The time fills the upper 32 bits and the content the lower 32: tick 2 with content 5
        // gives 0x200000005.
        out->push_back(static_cast<uint64_t>(static_cast<uint32_t>(tick)) << 32 | what);
    }
}

}  // namespace

void CNotePreview::update(CSequencer* seq, bool quiet) {
    if (!seq) return;
    CProjectReadLock lock(seq->project);
    CPart* part = nullptr;
    CTrack* selected = nullptr;
    seq->singleSelectedPartAndTrack(&part, &selected);
    std::vector<uint64_t> now;
    std::vector<int32_t> noteKeys;
    if (part && selected && (part->type == kPartMidi || part->type == kPartDrum)) collectNotes(part, &now, &noteKeys);
    // Returning before the release lets a preview sound on when the change did not concern these
    // notes.
    if (now == seen) return;
    seen = now;
    // What sounded goes: the preview moves to the new notes, or ends.
    release(seq);
    if (quiet || now.empty() || !seq->previewSwitch || seq->recordingFlag.load()) return;
    previewEventNotes(selected, part, nullptr, 0);
    track = selected;
    keys = noteKeys;
    ticksLeft = kSoundingTicks;
}

void CNotePreview::tick(CSequencer* seq) {
    // Counting from 8, seven ticks return here and the eighth releases.
    if (keys.empty() || --ticksLeft > 0) return;
    release(seq);
}

void CNotePreview::release(CSequencer* seq) {
    if (seq && track && !keys.empty()) {
        CProjectReadLock lock(seq->project);
        // The pointer is only compared until the song is known to hold the track, which may have
        // been removed since update().
        if (seq->tracks.indexOf(track) >= 0)
            for (int32_t k : keys) __atomic_store_n(&track->keyboardNotes[k], static_cast<uint8_t>(0), __ATOMIC_RELAXED);
    }
    track = nullptr;
    keys.clear();
    ticksLeft = 0;
}
