/*
 * Runs one audio block through the engine callback and moves MIDI around it: queued input events
 * go in, and the events the engine leaves in the same array are sent afterwards. The callback and
 * the block format are held in atomics, so one thread can set them while another reads them
 * without a lock.
 */
#include "device_block.h"

#include <atomic>
#include <cstring>

#include "device_midi.h"

namespace {

std::atomic<KelvadProcessProc> engineCallback{nullptr};
std::atomic<int> blockFrames{1024};
std::atomic<float> blockRate{44100.0f};

}  // namespace

void setDeviceBlockEngine(KelvadProcessProc engine) { engineCallback.store(engine); }

void setDeviceBlockFormat(int blockSize, double sampleRate) {
    blockFrames.store(blockSize);
    blockRate.store(static_cast<float>(sampleRate));
}

int runDeviceBlock(float** inputs, float** outputs, int nInputs, int nOutputs, int frames, KelvadMidiEvent* events) {
    // The queue is emptied before the engine is looked up, so input that arrives while no engine
    // is set does not pile up.
    int taken = deviceMidiInputQueue().take(events);
    KelvadProcessProc engine = engineCallback.load(std::memory_order_acquire);
    if (!engine) {
        for (int c = 0; c < nOutputs; ++c)
            if (outputs && outputs[c] && frames > 0) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(frames));
        return 0;
    }
    int n = engine(inputs, outputs, nInputs, nOutputs, frames, events, taken);
    // The count is forced into 0..kKelvadMaxMidiEvents, so that the sender cannot read past the
    // event array.
    return n < 0 ? 0 : (n > kKelvadMaxMidiEvents ? kKelvadMaxMidiEvents : n);
}

void sendDeviceBlockMidi(const KelvadMidiEvent* events, int count) {
    sendDeviceMidiOutput(events, count, blockFrames.load(std::memory_order_relaxed),
                         blockRate.load(std::memory_order_relaxed));
}

int bridgeProcessCallback(float** inputs, float** outputs, int nInputs, int nOutputs, int frames, KelvadMidiEvent*,
                          int) {
    KelvadMidiEvent events[kKelvadMaxMidiEvents];
    int n = runDeviceBlock(inputs, outputs, nInputs, nOutputs, frames, events);
    sendDeviceBlockMidi(events, n);
    return 0;
}
