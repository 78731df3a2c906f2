/*
 * Holds the notes now pressed and turns them into the order in which the arpeggiator's mode plays
 * them. setMode decides whether addNote inserts by pitch or appends, and buildSequence relies on
 * that order: it walks the held list by index and never compares pitches.
 */
#include "arp_program.h"

#include <ctime>

CArpProgram::CArpProgram()
    : sorted(false), mode(0), swing(0.0f), stepCount(16), stepLength(240.0f), triplets(0), heldCount(0),
      randomLength(0.0f), randomVelocity(0.0f), keysDown(0), octaves(1), gate(1.0f), probability(1.0f) {
    name = "program";
    for (auto& h : heldNotes) h[0] = h[1] = 0;
    for (float& v : veloSteps) v = 1.0f;
    // Goes through setMode so that sorted is derived from the mode and cannot disagree with it.
    setMode(0);
}

// Notes are kept relative to 60, so 62 is stored as 2. In a sorted list of 0, 4, 7 it goes to
// index 1, and 4 and 7 move up. A note already held gets a second entry, and a full list ignores
// the new note.
void CArpProgram::addNote(int32_t note, int32_t velocity) {
    if (heldCount >= kArpMaxHeld) return;
    int32_t k = note - 60;
    int32_t at = heldCount;
    if (sorted) {
        at = 0;
        while (at < heldCount && heldNotes[at][0] < k) at++;
    }
    // Runs from the top down, so each entry is copied before it is overwritten.
    for (int32_t i = heldCount; i > at; i--) {
        heldNotes[i][0] = heldNotes[i - 1][0];
        heldNotes[i][1] = heldNotes[i - 1][1];
    }
    heldNotes[at][0] = k;
    heldNotes[at][1] = velocity;
    heldCount++;
}

// Removes the first match only, so a note added twice remains held once. A note that is not held
// changes nothing.
void CArpProgram::removeNote(int32_t note) {
    int32_t k = note - 60;
    for (int32_t i = 0; i < heldCount; i++) {
        if (heldNotes[i][0] != k) continue;
        for (int32_t j = i; j + 1 < heldCount; j++) {
            heldNotes[j][0] = heldNotes[j + 1][0];
            heldNotes[j][1] = heldNotes[j + 1][1];
        }
        heldCount--;
        return;
    }
}

bool CArpProgram::hasNote(int32_t note) const {
    for (int32_t i = 0; i < heldCount; i++) {
        if (heldNotes[i][0] == note - 60) return true;
    }
    return false;
}

// Only later addNote calls follow the new sorted value; notes already held keep their places.
void CArpProgram::setMode(int32_t m) {
    mode = m;
    sorted = m != kArpAsPlayed && m != kArpChord;
    if (m == kArpRandomMode) arpRandomSeed(static_cast<uint32_t>(std::time(nullptr)));
}

float CArpProgram::stepLengthTicks() const {
    // Three triplet steps fill the time of two plain ones: 240 ticks become 160.
    return triplets == 1 ? stepLength * 2.0f * 0.33333334f : stepLength;
}

// Copies at most 2 x n entries, so the slot's sequence must have room for twice kArpMaxHeld. With
// three held notes, kArpUpDown gives 0 1 2 1, without repeating the ends, while kArpUpAndDown
// gives 0 1 2 2 1 0.
void CArpProgram::buildSequence(CArpChordSlot* s, const CArpRandom& random) const {
    int32_t n = heldCount < 0 ? 0 : (heldCount > kArpMaxHeld ? kArpMaxHeld : heldCount);
    int32_t len = 0;
    auto put = [&](int32_t i) {
        s->sequence[len][0] = heldNotes[i][0];
        s->sequence[len][1] = heldNotes[i][1];
        len++;
    };
    switch (mode) {
    case kArpDown:
        for (int32_t i = n - 1; i >= 0; i--) put(i);
        break;
    case kArpUpDown:
        for (int32_t i = 0; i <= n - 2; i++) put(i);
        for (int32_t i = n - 1; i >= 1; i--) put(i);
        break;
    case kArpUpAndDown:
        for (int32_t i = 0; i < n; i++) put(i);
        for (int32_t i = n - 1; i >= 0; i--) put(i);
        break;
    case kArpDownUp:
        for (int32_t i = n - 1; i >= 1; i--) put(i);
        for (int32_t i = 0; i <= n - 2; i++) put(i);
        break;
    case kArpDownAndUp:
        for (int32_t i = n - 1; i >= 0; i--) put(i);
        for (int32_t i = 0; i < n; i++) put(i);
        break;
    case kArpRandomMode:
        // Draws n times independently, so one note may come up twice and another not at all. With
        // n = 3, a draw of 0.5 picks index 1, and a draw of 1 gives 3, which is cut to 2.
        for (int32_t k = 0; k < n; k++) {
            // r may be exactly 1: the index must still stay below n.
            int32_t i = static_cast<int32_t>(random() * static_cast<float>(n));
            put(i < n ? (i < 0 ? 0 : i) : n - 1);
        }
        break;
    default:  // As played, Up, Chord (and a mode no program should hold)
        for (int32_t i = 0; i < n; i++) put(i);
        break;
    }
    s->length = len;
}
