#pragma once
// One MIDI output device, opened as a MIDI stream (960 ticks per quarter,
// 500000 microseconds per quarter) or as a plain output. Shared by the
// program and the bridge library.

#include <cstdint>

#include "midi_stream_buffer.h"

class CMidiOutPort {
public:
    CMidiOutPort();
    ~CMidiOutPort();
    CMidiOutPort(const CMidiOutPort&) = delete;
    CMidiOutPort& operator=(const CMidiOutPort&) = delete;

    // Nothing when already open. As a stream: open, set time division and
    // tempo, restart; a failed restart closes it again. True when open.
    bool open(int device, bool asStream);
    // When open: queued buffers are handed back (they become free), headers
    // prepared on this stream in buffers are unprepared, then the stream or
    // output is closed.
    void close(CMidiStreamBufferSet* buffers = nullptr);
    // Queues a buffer holding at least one event on a port open as a
    // stream. A buffer the system refuses is freed again at once.
    bool sendBuffer(CMidiStreamBuffer& buffer);

    bool stream;
    void* handle;
    int32_t openFlag;
};
