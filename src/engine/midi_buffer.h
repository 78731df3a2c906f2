#pragma once
// The event buffer of one audio block: at most 511 time-ordered entries in a
// fixed array inside the object, so it is filled and cleared on the audio
// thread without allocating. It is a component's MIDI input pin (type 10)
// and MIDI output pin (type 11), a lane's scheduling buffer and a track's
// recording buffer.

#include <cstdint>

#include "framework/base/base_object.h"

class CComp;
class CList;

// Entry kinds.
enum {
    midiEntryMessage = 0,   // a short MIDI message
    midiEntryParam = 1,     // a parameter value (message 0)
    midiEntryConsumed = 255 // taken by remote control: skipped, never sent along a cable
};

// Parameter indexes of parameter entries besides a component's own 0..n.
enum { paramPower = -1, paramWet = -2 };

struct CMidiBufferEvent {
    double time;       // sample offset in the block (ticks in a recording buffer)
    uint32_t message;  // packed: status | data1 << 8 | data2 << 16
    uint8_t kind;
    float value;       // of a parameter entry
    int32_t index;     // parameter index of a parameter entry
    union {
        void* event;   // the part's event node that produced a message entry
        void* target;  // the object a parameter entry is addressed to
    };
    union {
        void* part;    // the part that produced the entry
        intptr_t extra;
    };
    // The part whose events the entry plays: a ghost's source, else the
    // part. Set while the part lives, so the entries of a part and of its
    // ghosts are found by address alone, also after the part was freed.
    void* source;
    CMidiBufferEvent* next;  // the following valid entry, null for the last
};

class CMidiBuffer : public CBase {
public:
    static constexpr int kCapacity = 511;

    // Kind 8; the creator sets the type (10 input pin, 11 output pin).
    explicit CMidiBuffer(CComp* owner = nullptr);
    CMidiBuffer(const CMidiBuffer&) = delete;
    CMidiBuffer& operator=(const CMidiBuffer&) = delete;

    // Appends after the last entry; the caller keeps time order. Null (and
    // nothing added) when 511 entries are held.
    CMidiBufferEvent* add(double time, uint32_t message, uint8_t kind, float value, int32_t index, void* event,
                          void* part);
    CMidiBufferEvent* addMessage(double time, uint32_t message);
    // Inserts after every entry whose time is equal or earlier.
    CMidiBufferEvent* insertSorted(double time, uint32_t message, uint8_t kind, float value, int32_t index,
                                   void* event, void* part);
    // An entry with all its fields (its link is rebuilt).
    CMidiBufferEvent* insertSorted(const CMidiBufferEvent& e);
    CMidiBufferEvent* at(int i);
    void removeAt(int i);
    // Clears this buffer and adds the other's entries in order.
    void copyFrom(const CMidiBuffer& other);
    void clear() { count = 0; }
    CMidiBufferEvent* first() { return count > 0 ? &entries[0] : nullptr; }
    bool full() const { return count >= kCapacity; }

    CComp* owner;
    int32_t count;
    // Set before every block on a track's first output pin (the lane's
    // freeze entries); reset to none by the owner's prepare.
    CList* freezeEntries;
    CMidiBufferEvent entries[kCapacity];

private:
    void relinkFrom(int i);
};
