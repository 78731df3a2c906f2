/*
 * Scans the selected events of a part once and reduces them to values for display, then names the
 * chord they form. Fields start at marker values that tell "nothing yet" from "differs", so each
 * event can be folded in without a second pass. The same scan fills the list of overlapping notes;
 * showsChord compares its size with the event count, and detectChordName reorders the list and
 * looks its keys up in a chord table.
 */
#include "editing/selection_summary.h"

#include <cmath>

#include "editing/edit_math.h"
#include "engine/midi_message.h"
#include "processors/chords/chord_table.h"
#include "sequencer/model/events.h"
#include "sequencer/model/part.h"

namespace {

// A value common to every event: the first one taken, -1 once one differs.
void common(int32_t* field, int32_t value) {
    // Keys 60, 60, 64 give 60, 60, -1, and a later 60 leaves the -1 alone.
    if (*field == -2)
        *field = value;
    else if (*field != -1 && *field != value)
        *field = -1;
}

// Lengths: 0 once they differ; 0 and -1 stay.
void commonLength(int32_t* field, int32_t value) {
    if (*field == -2)
        *field = value;
    else if (*field > 0 && *field != value)
        *field = 0;
}

// Keeps a note only if it overlaps every note already held. One miss empties the list and drops
// the new note too; the dropped notes still count in the summary, so the two counts can no longer
// match and showsChord stays false.
void collect(CCollectedNotes* notes, int32_t tick, uint32_t message, int32_t length) {
    if (!notes) return;
    for (int32_t i = 0; i < notes->count; i++) {
        const CCollectedNote& c = notes->notes[i];
        // Ends are exclusive: a note at 0 of length 480 does not overlap one starting at 480. The
        // sums are 64-bit because tick + length may pass an int.
        const bool overlap = static_cast<int64_t>(tick) < static_cast<int64_t>(c.tick) + c.length &&
                             static_cast<int64_t>(c.tick) < static_cast<int64_t>(tick) + length;
        if (!overlap) {
            notes->count = 0;
            return;
        }
    }
    if (notes->count < CCollectedNotes::kMax) notes->notes[notes->count++] = CCollectedNote{tick, message, length};
}

}  // namespace

void resetSelectionSummary(CSelectionSummary* s) {
    s->coarse = 0;
    s->fine = 0.0f;
    s->length = -2;
    s->key = -2;
    s->velocity = -2;
    s->program = -2;
    s->pitchBend = -16384;
    s->controllerValue = 0;
    s->controllerNumber = -2;
    s->audioMode = -2;
    s->direction = -2;
    s->fadeIn = -2;
    s->fadeOut = -2;
    s->volume = -2;
    s->count = 0;
    s->sample = nullptr;
}

void summarizeSelection(CPart* part, CSelectionSummary* s, CCollectedNotes* notes) {
    if (!s) return;
    resetSelectionSummary(s);
    if (notes) notes->count = 0;
    if (!part) return;
    bool sampleSeen = false;
    float firstFadeIn = 0.0f, firstFadeOut = 0.0f;
    int64_t tick = 0;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        // Deltas add up over unselected events as well, or the ticks of later selected ones would
        // be too early.
        tick += n->delta;
        if (!(n->flags & kEventSelected)) continue;
        const int32_t t = clampInt64(tick, INT32_MIN, INT32_MAX);
        if (part->type == kPartMidi) {
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            const uint32_t m = e->message;
            if (isNoteOn(m)) {
                collect(notes, t, m, e->length);
                commonLength(&s->length, e->length);
                common(&s->key, midiData1(m));
                s->velocity = midiData2(m);
                s->count++;
            } else if (midiStatus(m) == 0xB0) {
                common(&s->controllerNumber, midiData1(m));
                s->controllerValue = midiData2(m);
                s->count++;
            } else if (midiStatus(m) == 0xC0) {
                s->program = midiData1(m);
                s->count++;
            } else if (midiStatus(m) == 0xE0) {
                // Data bytes 0 and 64 give 64 * 128 + 0 - 8192 = 0, the centre; 127 and 127 give
                // 8191.
                s->pitchBend = midiData2(m) * 128 + midiData1(m) - 8192;
                s->count++;
            }
        } else if (part->type == kPartAudio) {
            const CAudioEvent* e = static_cast<CAudioEvent*>(n);
            // sampleSeen marks the first event, because a null sample also stands for "differs"
            // and must not be replaced by a later one.
            if (!sampleSeen) s->sample = e->sample;
            else if (s->sample != e->sample) s->sample = nullptr;
            // The -1 written for other modes lasts, as commonLength changes only -2 and positive
            // values.
            if (e->stretchMode == kStretchRepitch || e->stretchMode == kStretchTime)
                commonLength(&s->length, e->length);
            else
                s->length = -1;
            s->coarse = e->semitones;
            s->fine = e->fine;
            common(&s->direction, e->direction);
            common(&s->audioMode, e->stretchMode);
            // Fades compare exactly: two 10.5 ms fades are the same fade.
            if (!sampleSeen) {
                firstFadeIn = e->fadeIn;
                firstFadeOut = e->fadeOut;
                s->fadeIn = clampToInt(e->fadeIn);
                s->fadeOut = clampToInt(e->fadeOut);
            } else {
                // Comparing with the first event is enough, since nothing sets the field back from
                // -1.
                if (e->fadeIn != firstFadeIn) s->fadeIn = -1;
                if (e->fadeOut != firstFadeOut) s->fadeOut = -1;
            }
            common(&s->volume, roundClamped(static_cast<double>(e->gain) * 100.0));
            sampleSeen = true;
            s->count++;
        } else if (part->type == kPartDrum) {
            commonLength(&s->length, static_cast<CDrumEvent*>(n)->length);
            s->count++;
        }
    }
}

int32_t fineHundredths(float fine) {
    // A float in -1..1 is off by far less than this; a fraction of a
    // hundredth a file holds is still floored.
    constexpr double kFloatSlack = 1e-3;
    // 0.29 as a float gives about 28.999999, plus 0.001 is above 29, so 29 results; 0.295 still
    // floors to 29.
    return floorClamped(static_cast<double>(fine) * 100.0 + kFloatSlack);
}

bool showsChord(const CSelectionSummary& s, const CCollectedNotes& notes) {
    // Both counts must agree, so three notes plus a selected controller (4 against 3) make no
    // chord, and neither do five notes.
    return (s.count == 3 && notes.count == 3) || (s.count == 4 && notes.count == 4);
}

CStr detectChordName(CCollectedNotes* notes) {
    if (!notes || notes->count <= 0) return CStr();
    // By key, exchanging only the messages: ticks and lengths keep their
    // order of collection.
    for (int32_t i = 0; i < notes->count; i++)
        for (int32_t j = i + 1; j < notes->count; j++)
            if (midiData1(notes->notes[j].message) < midiData1(notes->notes[i].message)) {
                const uint32_t m = notes->notes[i].message;
                notes->notes[i].message = notes->notes[j].message;
                notes->notes[j].message = m;
            }
    // Built on the first call and kept for later ones.
    static const CChordTable table;
    CIntArray keys(CCollectedNotes::kMax);
    for (int32_t i = 0; i < notes->count; i++) keys.insertSorted(midiData1(notes->notes[i].message));
    // The first key's pitch class goes along as the bass: 64 gives 4. With no match the name is
    // empty.
    const CChordEntry* e = table.find(keys, keys.count > 0 ? keys[0] % 12 : 0);
    return e ? e->entryName : CStr();
}
