/*
 * Makes, copies and frees list nodes, and answers pitch and filter questions about them. Each
 * maker value-initialises its node, so whatever it leaves unset, including the link, starts at
 * zero. The caller owns the unlinked result until freeEventNode or freeEventChain releases it.
 */
#include "events.h"

#include <cmath>
#include <new>

#include "engine/midi_message.h"
#include "live_value.h"

CMidiEvent* newMidiEvent(const CMidiEvent* from) {
    CMidiEvent* e = new CMidiEvent();
    if (from) {
        // The delta is copied as it stands, so it must be set anew when the copy follows a node at
        // another tick.
        e->delta = from->delta;
        e->flags = from->flags;
        e->message = from->message;
        e->length = from->length;
    } else {
        e->length = 240;
    }
    return e;
}

CAudioEvent* newAudioEvent(const CAudioEvent* from) {
    CAudioEvent* e = new CAudioEvent();
    if (from) {
        *e = *from;
        // The struct copy also brought from's link; kept, freeEventChain on the copy would free
        // the original's followers.
        e->next = nullptr;
    } else {
        e->gain = 1.0f;
        e->length = 960;
    }
    return e;
}

CDrumEvent* newDrumEvent(const CDrumEvent* from) {
    CDrumEvent* e = new CDrumEvent();
    if (from) {
        *e = *from;
        e->next = nullptr;
    } else {
        e->length = 240;
        e->vol = 1.0f;
        e->cutoff = 1.0f;
    }
    return e;
}

CLaneEvent* newLaneEvent(const CLaneEvent* from, float value) {
    CLaneEvent* e = new CLaneEvent();
    if (from) {
        e->delta = from->delta;
        e->flags = from->flags;
        e->value = from->value;
        e->mode = from->mode;
        e->shape = from->shape;
    } else {
        e->value = value;
    }
    return e;
}

// Semitones 11 with fine 1.0 sum to 12 and give 2.0; -12 with 0 gives 0.5.
double audioPitchFactor(const CAudioEvent* e) {
    // Blocks read it (a single clip's part length) while the object bar writes.
    return std::exp2((liveValue(e->semitones) + static_cast<double>(liveValue(e->fine))) / 12.0);
}

void freeEventNode(CEventNode* node) {
    // Every node kind is trivially destructible: ending its lifetime is
    // releasing its storage, whatever kind it was created as.
    ::operator delete(static_cast<void*>(node));
}

void freeEventChain(CEventNode* node) {
    while (node) {
        // Read before the node is freed, as its link is gone afterwards.
        CEventNode* next = node->next;
        freeEventNode(node);
        node = next;
    }
}

bool matchesEventFilter(const CMidiEvent* e, int32_t filter, int32_t number) {
    switch (filter) {
    case 0:
        return true;
    case 0x90:
    case 0xA0:
    case 0xC0:
    case 0xD0:
    case 0xE0:
        return midiStatus(e->message) == filter;
    case 0xB0:
        // Only this case uses number: message 0x4007B0 passes for 7, not for 64.
        return midiStatus(e->message) == 0xB0 && midiData1(e->message) == number;
    default:
        return false;
    }
}
