/*
 * Holds the bridge's one state object, builds the driver list on first request and passes user
 * messages to a replaceable sink. Loss reporting compares the driver thread's counter with the
 * value last accounted for.
 */
#include "asio_driver_state.h"

namespace {

CAsioDriverState state;

void messageBox(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, MB_OK); }

std::atomic<BridgeMessageSink> messageSink{messageBox};

}  // namespace

CAsioDriverState& asioState() { return state; }

CAsioDriverList* asioDriverList() {
    if (!state.driverList) state.driverList = new CAsioDriverList();
    return state.driverList;
}

void deleteAsioDriverList() {
    delete state.driverList;
    state.driverList = nullptr;
}

void bridgeMessage(const char* text, const char* caption) { messageSink.load()(text, caption); }

void setBridgeMessageSink(BridgeMessageSink sink) { messageSink.store(sink ? sink : messageBox); }

void reportBridgeLosses() {
    // MIDI input beyond the queue is only counted (midiQueue.dropped): no
    // opcode reports an error for MIDI ports.
    if (state.lossReported) return;
    uint32_t streams = state.streamsLost.load(std::memory_order_relaxed);
    if (streams != state.reportedStreamsLost) {
        // Set before the message: the modal box pumps window messages, so a host that calls in
        // again meanwhile returns early above instead of stacking a second box.
        state.lossReported = true;
        bridgeMessage("no more streams", "");
    }
    state.reportedStreamsLost = streams;
}
