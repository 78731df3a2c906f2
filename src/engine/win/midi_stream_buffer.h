#pragma once
// The four MIDI stream buffers that carry one block's MIDI output each to
// a MIDI stream. A buffer is free while its header's length is 0: the
// audio thread fills and queues it, the stream's done callback (on the
// system's MIDI output thread) sets the length back to 0.

#include <cstdint>

#include <windows.h>
#include <mmsystem.h>

// The system's short stream event: delta ticks, stream id 0, event word
// (packed message; high byte 0 = short message).
struct MidiStreamEvent {
    DWORD delta;
    DWORD streamId;
    DWORD event;
};
static_assert(sizeof(MidiStreamEvent) == 12, "short stream events are 12 bytes");

class CMidiStreamBuffer {
public:
    static constexpr int capacity = 128;

    CMidiStreamBuffer();
    // Points the header at the event data; empty and free.
    void init();
    // Empty and free (count 0, length 0).
    void reset();
    bool isFree() const;
    // Sets the length word the buffer's owner reads; 0 frees it.
    void setLength(DWORD bytes);
    // Ignored once capacity events are held.
    void addEvent(DWORD delta, DWORD event);

    MidiStreamEvent events[capacity];
    int count;
    MIDIHDR header;
    // The stream the header was last prepared on, none when unprepared.
    HMIDISTRM preparedOn;
};

constexpr int kMidiStreamBufferCount = 4;

struct CMidiStreamBufferSet {
    // initMidiStreamBuffers: every buffer empty and free.
    void init();
    // The last free one of the four, none when all are queued.
    CMidiStreamBuffer* lastFree();

    CMidiStreamBuffer buffers[kMidiStreamBufferCount];
};

// The stream callback: a done buffer becomes free again.
void CALLBACK midiStreamDone(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
