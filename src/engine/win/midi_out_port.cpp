/*
 * Opens one output through the winmm table, as a stream with a fixed time base or as a plain
 * output, and queues filled event buffers on the stream. The header's length doubles as the busy
 * mark: sendBuffer sets it before queueing, midiStreamDone clears it, and sendBuffer clears it
 * itself when the system refuses the buffer. Headers are unprepared in close only for the buffer
 * set passed in; the destructor passes none.
 */
#include "midi_out_port.h"

#include "engine/midi_stream_delta.h"
#include "winmm_api.h"

CMidiOutPort::CMidiOutPort() : stream(false), handle(nullptr), openFlag(0) {}

CMidiOutPort::~CMidiOutPort() { close(); }

bool CMidiOutPort::open(int device, bool asStream) {
    // An open port keeps its device and mode, whatever is asked for here; changing either takes a
    // close first.
    if (openFlag) return true;
    if (device < 0) return false;
    const WinmmApi& api = winmm();
    if (asStream) {
        HMIDISTRM s = nullptr;
        // midiStreamOpen takes the device id by address, hence the local copy.
        UINT id = static_cast<UINT>(device);
        if (api.midiStreamOpen(&s, &id, 1, reinterpret_cast<DWORD_PTR>(&midiStreamDone), 0, CALLBACK_FUNCTION) !=
            MMSYSERR_NOERROR)
            return false;
        // A stream opens paused, and its time division can only be set while it is stopped, so
        // both properties go in before the restart.
        MIDIPROPTIMEDIV division = {sizeof division, kMidiStreamDivision};
        api.midiStreamProperty(s, reinterpret_cast<LPBYTE>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV);
        MIDIPROPTEMPO tempo = {sizeof tempo, kMidiStreamTempo};
        api.midiStreamProperty(s, reinterpret_cast<LPBYTE>(&tempo), MIDIPROP_SET | MIDIPROP_TEMPO);
        if (api.midiStreamRestart(s) != MMSYSERR_NOERROR) {
            api.midiStreamClose(s);
            return false;
        }
        handle = s;
    } else {
        HMIDIOUT o = nullptr;
        if (api.midiOutOpen(&o, static_cast<UINT>(device), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;
        handle = o;
    }
    stream = asStream;
    openFlag = 1;
    return true;
}

void CMidiOutPort::close(CMidiStreamBufferSet* buffers) {
    if (!openFlag) return;
    const WinmmApi& api = winmm();
    if (stream) {
        HMIDISTRM s = static_cast<HMIDISTRM>(handle);
        // Queued buffers come back through the done callback, so none stays
        // busy for good once its stream is gone.
        api.midiOutReset(reinterpret_cast<HMIDIOUT>(s));
        if (buffers)
            for (CMidiStreamBuffer& b : buffers->buffers)
                if (b.preparedOn == s) {
                    api.midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(s), &b.header, sizeof b.header);
                    b.preparedOn = nullptr;
                }
        api.midiStreamClose(s);
    } else {
        api.midiOutClose(static_cast<HMIDIOUT>(handle));
    }
    handle = nullptr;
    openFlag = 0;
}

bool CMidiOutPort::sendBuffer(CMidiStreamBuffer& buffer) {
    if (!openFlag || !stream || buffer.count <= 0) return false;
    const WinmmApi& api = winmm();
    HMIDISTRM s = static_cast<HMIDISTRM>(handle);
    HMIDIOUT o = reinterpret_cast<HMIDIOUT>(s);
    // A buffer that came back done is still prepared from its last trip.
    if (buffer.preparedOn && (buffer.header.dwFlags & MHDR_PREPARED))
        api.midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(buffer.preparedOn), &buffer.header, sizeof buffer.header);
    buffer.preparedOn = nullptr;
    // The system wants bytes, not events: 3 events of 12 bytes give 36.
    DWORD bytes = static_cast<DWORD>(buffer.count) * sizeof(MidiStreamEvent);
    buffer.header.dwFlags = 0;
    buffer.header.dwBytesRecorded = bytes;
    // The length goes in before the buffer is queued: the done callback runs on another thread and
    // may clear it at once, and a later store here would leave a finished buffer marked busy.
    buffer.setLength(bytes);
    if (api.midiOutPrepareHeader(o, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
        buffer.setLength(0);
        return false;
    }
    buffer.preparedOn = s;
    if (api.midiStreamOut(s, &buffer.header, sizeof buffer.header) != MMSYSERR_NOERROR) {
        api.midiOutUnprepareHeader(o, &buffer.header, sizeof buffer.header);
        buffer.preparedOn = nullptr;
        buffer.setLength(0);
        return false;
    }
    return true;
}
