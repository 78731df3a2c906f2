/*
 * Buffers pass between threads through one word, the header's dwBufferLength. setLength and
 * midiStreamDone store it with release order and isFree loads it with acquire order, so a thread
 * that sees 0 also sees what the storing thread wrote before it.
 */
#include "midi_stream_buffer.h"

#include <cstring>

CMidiStreamBuffer::CMidiStreamBuffer() : count(0), preparedOn(nullptr) {
    std::memset(events, 0, sizeof events);
    init();
}

void CMidiStreamBuffer::init() {
    std::memset(&header, 0, sizeof header);
    header.lpData = reinterpret_cast<LPSTR>(events);
    count = 0;
    preparedOn = nullptr;
    setLength(0);
}

void CMidiStreamBuffer::reset() {
    count = 0;
    header.dwBytesRecorded = 0;
    setLength(0);
}

bool CMidiStreamBuffer::isFree() const { return __atomic_load_n(&header.dwBufferLength, __ATOMIC_ACQUIRE) == 0; }

void CMidiStreamBuffer::setLength(DWORD bytes) { __atomic_store_n(&header.dwBufferLength, bytes, __ATOMIC_RELEASE); }

void CMidiStreamBuffer::addEvent(DWORD delta, DWORD event) {
    // A full buffer drops the event without telling the caller; index 127 is the last one filled.
    if (count < 0 || count >= capacity) return;
    MidiStreamEvent& e = events[count++];
    e.delta = delta;
    e.streamId = 0;
    e.event = event;
}

void CMidiStreamBufferSet::init() {
    for (CMidiStreamBuffer& b : buffers) b.init();
}

CMidiStreamBuffer* CMidiStreamBufferSet::lastFree() {
    CMidiStreamBuffer* found = nullptr;
    // The loop has no early exit, so the highest free index wins: with buffers 0 and 2 free, 2 is
    // returned.
    for (CMidiStreamBuffer& b : buffers)
        if (b.isFree()) found = &b;
    return found;
}

void CALLBACK midiStreamDone(HMIDIOUT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    if (message != MOM_DONE || !param1) return;
    MIDIHDR* header = reinterpret_cast<MIDIHDR*>(param1);
    __atomic_store_n(&header->dwBufferLength, 0, __ATOMIC_RELEASE);
}
