// The driver's thread: the four callbacks and the work of one buffer switch.
#include <cstring>

#include "asio_driver_connection.h"
#include "asio_driver_state.h"
#include "bridge/asio_rules.h"
#include "bridge/sample_conversion.h"
#include "engine/midi_stream_delta.h"

namespace {

// One block's returned events into the last free stream buffer, behind a
// callback marker event, and onto the current output. No free buffer: the
// events are lost and counted (no message box on this thread).
void sendHostMidi(CAsioDriverState& s, const KelvadMidiEvent* events, int n, int frames) {
    CMidiStreamBuffer* buffer = s.streams.lastFree();
    if (!buffer) {
        s.streamsLost.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    buffer->reset();
    buffer->addEvent(0, 0x40000002);
    for (int i = 0; i < n; ++i)
        buffer->addEvent(bridgeStreamDelta(events[i].offset, frames, s.sampleRate), events[i].message);
    s.sendingMidi.store(true);
    int current = s.currentMidiOut.load();
    if (current >= 0 && current < kBridgeMidiPorts) s.midiOut[current].sendBuffer(*buffer);
    s.sendingMidi.store(false);
}

// Counts the driver's thread in and out of a buffer switch. Entered before
// anything of the state is looked at, so a close that finds none inside
// after clearing processing cannot race a switch that is about to use the
// buffers.
class CSwitchInside {
public:
    explicit CSwitchInside(CAsioDriverState& s) : state(s) { state.switchesInside.fetch_add(1); }
    ~CSwitchInside() { state.switchesInside.fetch_sub(1); }
    CSwitchInside(const CSwitchInside&) = delete;
    CSwitchInside& operator=(const CSwitchInside&) = delete;

private:
    CAsioDriverState& state;
};

}  // namespace

void processAsioBuffers(long half) {
    CAsioDriverState& s = asioState();
    // Sequentially consistent, as the close's store and its count of the
    // switches inside: one of the two always sees the other.
    if (!s.processing.load() || !s.buffersReady.load()) return;
    if (half != 0 && half != 1) return;
    const int frames = s.switchFrames;
    const int ins = s.inputBufferCount;
    const int outs = s.outputBufferCount;
    for (int k = 0; k < ins; ++k)
        convertInputToFloat(s.inputFloats[k], s.bufferInfos[k].buffers[half], s.channelInfos[k].type, frames);

    KelvadMidiEvent events[kKelvadMaxMidiEvents];
    int taken = s.midiQueue.take(events);
    // The host gets copies of the pointer tables: it cannot bend the
    // bridge's own.
    float* inputs[kAsioMaxChannels];
    float* outputs[kAsioMaxChannels];
    std::memcpy(inputs, s.inputFloats, sizeof inputs);
    std::memcpy(outputs, s.outputFloats, sizeof outputs);
    int n = 0;
    KelvadProcessProc host = s.hostCallback;
    if (host) {
        n = host(inputs, outputs, ins, outs, frames, events, taken);
    } else {
        for (int k = 0; k < outs; ++k) std::memset(s.outputFloats[k], 0, sizeof(float) * static_cast<size_t>(frames));
    }
    for (int k = 0; k < outs; ++k)
        convertFloatToOutput(s.outputFloats[k], s.bufferInfos[ins + k].buffers[half], s.channelInfos[ins + k].type,
                             frames);
    if (n > 0) sendHostMidi(s, events, n > kKelvadMaxMidiEvents ? kKelvadMaxMidiEvents : n, frames);
    if (s.postOutput && s.driver) s.driver->outputReady();
}

void asioBufferSwitch(long half, AsioBool processNow) {
    CAsioDriverState& s = asioState();
    CSwitchInside inside(s);
    AsioTime time;
    std::memset(&time, 0, sizeof time);
    IAsioDriver* d = s.driver;
    if (d && d->getSamplePosition(&time.timeInfo.samplePosition, &time.timeInfo.systemTime) == asioOk)
        time.timeInfo.flags = asioSystemTimeValid | asioSamplePositionValid;
    asioBufferSwitchTimeInfo(&time, half, processNow);
}

AsioTime* asioBufferSwitchTimeInfo(AsioTime*, long half, AsioBool) {
    CSwitchInside inside(asioState());
    processAsioBuffers(half);
    return nullptr;
}

void asioSampleRateDidChange(AsioSampleRate) {}

long asioMessage(long selector, long value, void*, double*) {
    int reset = 0;
    long answer = asioMessageAnswer(selector, value, &reset);
    if (reset) asioState().resetRequested.store(1);
    return answer;
}
