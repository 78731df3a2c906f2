/*
 * Splits events in two by shortening the event to the first half and inserting a duplicate as the
 * second. splitEventsAt walks a copy of the part and hands the events that start at or before the
 * tick to splitEventAt, which chooses the method by part type and refuses a cut outside the event.
 * For audio the tick is first turned into a frame of the file. The copy is recorded in the step
 * only if something split.
 */
#include "editing/audio_event_geometry.h"
#include "editing/edit_copies.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

bool splitAudioEvent(CSequencer* seq, CPart* part, CPart* copy, CAudioEvent* e, int32_t position, int32_t offset) {
    if (offset <= 0) return false;
    const double tempo = seq && seq->project ? seq->project->tempo : 120.0;
    int64_t frame;
    // A stretched clip maps ticks to frames through its own length. Any other clip depends on
    // where it lies in the song, so its song tick is needed.
    if (e->stretchMode == kStretchRepitch || e->stretchMode == kStretchTime) {
        frame = audioEventSampleAt(e, offset, e->length, tempo);
    } else {
        const int32_t rate = e->sample ? static_cast<int32_t>(e->sample->sampleRate) : 0;
        if (!seq || rate <= 0) return false;
        const int64_t songTick = static_cast<int64_t>(part->start) + part->offset + position;
        frame = static_cast<int64_t>(e->regionStart) +
                clampToInt(seq->ticksToSamples(clampInt64(songTick, INT32_MIN, INT32_MAX), offset, rate));
    }
    // Strict on both sides, so neither half is left without frames.
    if (!(e->regionStart < frame && frame < e->regionEnd)) return false;
    CAudioEvent* c = newAudioEvent(e);
    const int32_t split = static_cast<int32_t>(frame);
    if (e->direction) {
        // Played from the end down: the first half keeps the region's end,
        // the copy plays on from the frame below the first half's last one.
        c->regionEnd = clampInt64(static_cast<int64_t>(e->regionEnd) + e->regionStart - split, INT32_MIN, INT32_MAX);
        e->regionStart = c->regionEnd + 1;
    } else {
        c->regionStart = split;
        e->regionEnd = split - 1;
    }
    if (e->stretchMode == kStretchRepitch || e->stretchMode == kStretchTime) {
        c->length = e->length - offset;
        e->length = offset;
    }
    // The fades at the cut are dropped; the fade-in of the first half and the fade-out of the
    // second remain.
    c->fadeIn = 0.0f;
    e->fadeOut = 0.0f;
    c->flags = 0;
    e->flags &= static_cast<uint8_t>(~kEventSelected);
    copy->insertEvent(addClamped(position, offset), c);
    return true;
}

// c arrives as a duplicate of e. A length of 480 split at 200 leaves 200 in e and 280 in c,
// inserted 200 after e's position.
template <typename T>
bool splitLengthEvent(CPart* copy, T* e, T* c, int32_t position, int32_t offset) {
    c->length = e->length - offset;
    e->length = offset;
    c->flags = 0;
    e->flags &= static_cast<uint8_t>(~kEventSelected);
    copy->insertEvent(addClamped(position, offset), c);
    return true;
}

}  // namespace

bool splitEventAt(CSequencer* seq, CPart* part, CPart* copy, CEventNode* event, int32_t position, int32_t offset) {
    if (!part || !copy || !event) return false;
    switch (part->type) {
    case kPartAudio:
        return splitAudioEvent(seq, part, copy, static_cast<CAudioEvent*>(event), position, offset);
    case kPartDrum: {
        CDrumEvent* d = static_cast<CDrumEvent*>(event);
        // A cut on either edge would leave a half of length 0.
        if (!(offset > 0 && offset < d->length)) return false;
        return splitLengthEvent(copy, d, newDrumEvent(d), position, offset);
    }
    case kPartMidi: {
        CMidiEvent* m = static_cast<CMidiEvent*>(event);
        if (!(offset > 0 && offset < m->length)) return false;
        return splitLengthEvent(copy, m, newMidiEvent(m), position, offset);
    }
    default:
        return false;
    }
}

CUndoChange* splitEventsAt(CSequencer* seq, CPart* part, int32_t position, CUndoAction* step) {
    if (!part || !step) return nullptr;
    CPart* source = part->rootPart();
    // An audio part's clips become a multi-clip list, split or not.
    if (source->type == kPartAudio) step->setIntValue(&static_cast<CAudioPart*>(source)->multiclip, 1);
    CPart* copy = copyForStep(source);
    // Read before the walk, because each split clears the selected bit of its halves.
    const bool onlySelected = copy->countSelectedEvents() > 0;
    bool split = false;
    // One pass: a second half starts at the split point, so it spans
    // nothing more and the walk may run over it.
    int64_t t = 0;
    for (CEventNode* e = copy->firstEvent(); e; e = e->next) {
        t += e->delta;
        if (t > position) break;
        if (onlySelected && !(e->flags & kEventSelected)) continue;
        // Events that begin before the part's start are left whole.
        if (t + source->offset < 0) continue;
        const int32_t at = clampInt64(t, INT32_MIN, INT32_MAX);
        if (splitEventAt(seq, source, copy, e, at, clampInt64(static_cast<int64_t>(position) - t, INT32_MIN, INT32_MAX)))
            split = true;
    }
    if (!split) {
        // The copy was never handed to the step, so it is freed here.
        delete copy;
        return nullptr;
    }
    // No one offset moves the split notes' ends: their note-offs stay due.
    return recordEventSwap(step, source, copy);
}
