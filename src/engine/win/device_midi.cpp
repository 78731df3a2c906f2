/*
 * Holds the MIDI input queue, the stream buffers and the active output port, and passes each
 * block's returned events to that port. The sending thread and the thread that changes the port
 * coordinate through two atomics instead of a lock.
 */
#include "device_midi.h"

#include <atomic>

#include "engine/midi_stream_delta.h"
#include "framework/base/thread.h"

namespace {

CMidiInputQueue inputQueue;
CMidiStreamBufferSet streamBuffers;
std::atomic<CMidiOutPort*> activePort{nullptr};
// Set by the audio thread while it holds the active port.
std::atomic<bool> sending{false};
std::atomic<uint32_t> outputLost{0};

}  // namespace

CMidiInputQueue& deviceMidiInputQueue() { return inputQueue; }

CMidiStreamBufferSet& deviceMidiStreamBuffers() { return streamBuffers; }

void setActiveMidiOut(CMidiOutPort* port) {
    activePort.store(port);
    while (sending.load()) sleepMs(0);
}

CMidiOutPort* activeMidiOut() { return activePort.load(); }

void sendDeviceMidiOutput(const KelvadMidiEvent* events, int count, int blockSize, double sampleRate) {
    if (count <= 0) return;
    CMidiStreamBuffer* buffer = streamBuffers.lastFree();
    if (!buffer) {
        outputLost.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    buffer->reset();
    for (int i = 0; i < count && i < kKelvadMaxMidiEvents; ++i)
        buffer->addEvent(programStreamDelta(events[i].offset, blockSize, sampleRate), events[i].message);
    // The flag must go up before the port is read. Then either this thread loads the new port, or
    // setActiveMidiOut() sees the flag and waits; in the other order the old port could be closed
    // while it is in use.
    sending.store(true);
    CMidiOutPort* port = activePort.load();
    if (port) port->sendBuffer(*buffer);
    sending.store(false);
}

uint32_t deviceMidiOutputLost() { return outputLost.load(std::memory_order_relaxed); }
