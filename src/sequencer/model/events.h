#pragma once
// The nodes of a part's event lists: plain records, allocated and freed one
// by one, linked in time order by delta ticks (each node's delta counts
// from the previous node, the first node's from the part's start).

#include <cstdint>

class CAudioFile;

// The three fields every node begins with, so list code handles all kinds.
struct CEventNode {
    int32_t delta;
    uint8_t flags;  // bit 0 selected
    CEventNode* next;
};

enum : uint8_t { kEventSelected = 1 };

// A MIDI part's event: note-ons carry their length; note-offs are made at
// play time. Other channel messages are stored as they are.
struct CMidiEvent : CEventNode {
    uint32_t message;  // status | data1 << 8 | data2 << 16
    int32_t length;    // ticks, for note-ons
};

enum CStretchMode : int32_t { kStretchNormal = 0, kStretchRepitch = 1, kStretchTime = 2 };

// An audio part's clip: a region of a song sample.
struct CAudioEvent : CEventNode {
    CAudioFile* sample;  // in the project's sample table, not owned
    float gain;
    float spare;  // stored and copied, no behaviour
    int32_t stretchMode;
    int32_t direction;  // 0 forward, 1 reverse
    int32_t regionStart;  // first and last frame played, both inclusive
    int32_t regionEnd;
    int32_t length;  // ticks, for the re-pitch and stretch modes
    int32_t semitones;
    float fine;  // semitones; the pitch factor is 2^((semitones + fine) / 12)
    int32_t spareInt;  // stored and copied, no behaviour
    float fadeIn;  // ms, 0 none
    float fadeInCurve;
    float fadeOut;  // ms, 0 none
    float fadeOutCurve;
};

// A drum part's hit on one drum row of the track.
struct CDrumEvent : CEventNode {
    int32_t row;  // only the low byte is stored
    int32_t length;
    float vol;     // 0..1
    float pan;     // -1..1
    float cutoff;  // 0..1
};

// A point of an automation list. The segment to the next point follows
// curveValue with this point's mode and the next point's shape.
struct CLaneEvent : CEventNode {
    float value;
    int32_t mode;  // 0 curve to the next point, 1 step
    float shape;   // -1..1, 0 straight
};

template <typename T>
inline T* nextEvent(const T* e) {
    return static_cast<T*>(e->next);
}

// A copy of from's delta, flags, message and length; without from, flags 0
// and length 240 (the caller sets delta and message). next is null.
CMidiEvent* newMidiEvent(const CMidiEvent* from);
// A copy of every field of from; without from, gain 1.0, length 960 and all
// else 0. next is null.
CAudioEvent* newAudioEvent(const CAudioEvent* from);
// A copy of from's fields (next null); without from, a step of row 0,
// length 240, Vol 1.0, Pan 0.0 and Cutoff 1.0.
CDrumEvent* newDrumEvent(const CDrumEvent* from);
// A copy of from's fields; without from, the value with flags, mode and
// shape 0. next is null.
CLaneEvent* newLaneEvent(const CLaneEvent* from, float value);
// A clip's pitch factor 2^((semitones + fine) / 12).
double audioPitchFactor(const CAudioEvent* e);
// Frees a node of any kind (all are plain records).
void freeEventNode(CEventNode* node);
// Frees a node and every node after it.
void freeEventChain(CEventNode* node);

// The filter of select next / previous: 0 passes every node; 0x90, 0xA0,
// 0xC0, 0xD0 and 0xE0 MIDI events of that status; 0xB0 control changes of
// controller number; anything else passes nothing.
bool matchesEventFilter(const CMidiEvent* e, int32_t filter, int32_t number);
