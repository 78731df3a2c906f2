#include "asio_driver_state.h"

#include <cstdio>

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
    if (state.lossReported) return;
    uint32_t streams = state.streamsLost.load(std::memory_order_relaxed);
    uint32_t input = state.midiQueue.dropped();
    if (streams != state.reportedStreamsLost) {
        state.lossReported = true;
        bridgeMessage("no more streams", "");
    } else if (input != state.reportedInputLost) {
        state.lossReported = true;
        char text[160];
        std::snprintf(text, sizeof text,
                      "Some MIDI input was lost: %u messages came faster than the driver's buffers could take them.",
                      static_cast<unsigned>(input - state.reportedInputLost));
        bridgeMessage(text, "");
    }
    state.reportedStreamsLost = streams;
    state.reportedInputLost = input;
}
