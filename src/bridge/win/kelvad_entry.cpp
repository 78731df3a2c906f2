/*
 * Serves the host's numbered requests through one switch over the shared state. The two arguments
 * change meaning with the opcode: a may be a callback, an index or a value, and b a buffer, a flag
 * or a selector carried in the pointer itself. Opening a driver needs the previous one closed,
 * processing is switched separately from the driver's own start, and shutdown takes down driver,
 * ports, queue and list in that order.
 */
#include "kelvad_entry.h"

#include <cstring>

#include "asio_driver_connection.h"
#include "asio_driver_state.h"
#include "bridge_midi_ports.h"
#include "engine/kelvad_opcode.h"

namespace {

bool validChannel(intptr_t i) { return i >= 0 && i < kAsioMaxChannels; }

int flagOf(void* b) { return reinterpret_cast<intptr_t>(b) != 0 ? 1 : 0; }

// strncpy pads with zeros up to room - 1, so b must really have room bytes even for a short text.
void copyText(void* b, const char* text, size_t room) {
    if (!b) return;
    char* out = static_cast<char*>(b);
    std::strncpy(out, text, room - 1);
    out[room - 1] = 0;
}

int opInitialise(KelvadProcessProc callback) {
    CAsioDriverState& s = asioState();
    asioDriverList();
    // A second init must not lose open port handles.
    closeBridgeMidiPorts();
    s.hostCallback = callback;
    // The records are reset only after the ports are closed, since this wipes their handles and
    // open flags.
    for (CBridgeMidiInPort& p : s.midiIn) p = CBridgeMidiInPort{};
    for (int i = 0; i < kAsioMaxChannels; ++i) s.inputEnabled[i] = s.outputEnabled[i] = 0;
    s.inputBufferCount = s.outputBufferCount = 0;
    s.midiQueue.clear();
    return 0;
}

// Does nothing without an initialised driver, so close and shutdown can be repeated. Processing is
// switched off before the driver stops, and the driver is stopped before closeAsioDriver takes it
// down.
void closeOpenDriver() {
    CAsioDriverState& s = asioState();
    if (!s.initialised) return;
    s.processing = false;
    s.driver->stop();
    closeAsioDriver();
}

int opOpenDriver(int index) {
    CAsioDriverState& s = asioState();
    // One driver at a time: a second open must not overwrite the state of
    // the driver that is open, or it could never be closed.
    if (s.initialised || s.driver) return -1;
    s.resetRequested = 0;
    // The present count becomes the baseline, so losses from before this open are not reported
    // against it. Clearing lossReported allows one new message.
    s.reportedStreamsLost = s.streamsLost.load();
    s.lossReported = false;
    if (openAsioDriver(index) != 0) return -1;
    long in = 0, out = 0;
    s.driver->getLatencies(&in, &out);
    // The driver's own start code goes back to the host, unlike the -1 for a refused or failed
    // open.
    return static_cast<int>(s.driver->start());
}

int opShutdownBridge() {
    CAsioDriverState& s = asioState();
    // A driver left open would go on calling into an unloaded library.
    closeOpenDriver();
    // The ports close first: no input callback may find its queue gone.
    closeBridgeMidiPorts();
    s.midiQueue.clear();
    deleteAsioDriverList();
    s.hostCallback = nullptr;
    return 0;
}

// The result is 0 in every case, so only the buffer tells the host anything. Without an
// initialised driver it becomes an empty string; for a channel out of range or a failed driver
// query it is left as it was.
int channelName(intptr_t channel, void* b, bool input) {
    if (!b) return 0;
    CAsioDriverState& s = asioState();
    if (!s.initialised) {
        static_cast<char*>(b)[0] = 0;
        return 0;
    }
    int count = input ? s.inputChannels : s.outputChannels;
    if (channel < 0 || channel >= count) return 0;
    AsioChannelInfo info;
    std::memset(&info, 0, sizeof info);
    info.channel = static_cast<long>(channel);
    info.isInput = input ? 1 : 0;
    if (s.driver->getChannelInfo(&info) == asioOk) {
        // Terminated here in case the driver filled the whole field, since copyText reads up to a
        // zero.
        info.name[sizeof info.name - 1] = 0;
        copyText(b, info.name, 32);
    }
    return 0;
}

int bufferSizeQuery(intptr_t which) {
    CAsioDriverState& s = asioState();
    switch (which) {
    case 0: return static_cast<int>(s.bufferSize);
    case 1: return static_cast<int>(s.minimumSize);
    case 2: return static_cast<int>(s.maximumSize);
    case 3: return static_cast<int>(s.granularity);
    default: return 0;
    }
}

// Input and output latency added together, as for 256 + 320 = 576; 0 when no driver is initialised
// or the query fails.
int latency() {
    CAsioDriverState& s = asioState();
    if (!s.initialised) return 0;
    long in = 0, out = 0;
    if (s.driver->getLatencies(&in, &out) != asioOk) return 0;
    return static_cast<int>(in + out);
}

}  // namespace

int kelvadDispatch(int opcode, intptr_t a, void* b) {
    CAsioDriverState& s = asioState();
    // Pending losses are reported before the request itself runs, so an opOpen still reports those
    // of the time before it resets the baseline.
    if (opcode != opInit && opcode != opShutdown) reportBridgeLosses();
    switch (opcode) {
    case opInit:
        return opInitialise(reinterpret_cast<KelvadProcessProc>(a));
    case opOpen:
        return opOpenDriver(static_cast<int>(a));
    case opClose:
        closeOpenDriver();
        return 0;
    case opStart:
        // Messages that waited while nothing was processed would all land
        // in the first block at once.
        s.midiQueue.clear();
        s.processing = true;
        return 0;
    case opStop:
        s.processing = false;
        return 0;
    case opShutdown:
        return opShutdownBridge();
    case opControlPanel:
        // The result is the driver count whether or not a panel was shown, so it does not tell the
        // host which happened.
        if (s.initialised)
            s.driver->controlPanel();
        else
            bridgeMessage("Driver is not active", "ASIO Control Panel");
        return asioDriverList()->getCount();
    case opDriverCount:
        return asioDriverList()->getCount();
    case opDriverName:
        if (!b) return -1;
        // An index out of range gives both a readable text and -1. The buffer must hold 128 bytes
        // in either case.
        if (a < 0 || a >= asioDriverList()->getCount()) {
            copyText(b, "Out Of Range", 128);
            return -1;
        }
        asioDriverList()->getDriverName(static_cast<int>(a), static_cast<char*>(b), 128);
        return 0;
    case opBufferSize:
        // Setter and getter in one: a = 512 stores 512, while a = 0 reads, with b as a plain
        // number and not a pointer. So a = 0 and b = 2 returns the maximum size.
        if (a != 0) {
            s.bufferSize = static_cast<long>(a);
            return 0;
        }
        return bufferSizeQuery(reinterpret_cast<intptr_t>(b));
    case opSampleRate:
        // A positive a sets the rate in whole hertz, and a = 0 reads it into b. A negative a
        // changes nothing.
        if (a > 0) {
            s.sampleRate = static_cast<double>(a);
            if (s.initialised) {
                s.driver->setSampleRate(s.sampleRate);
                AsioSampleRate rate = 0.0;
                // The driver may refuse the rate or settle on another, so its own answer replaces
                // the requested one when it gives a usable value.
                if (s.driver->getSampleRate(&rate) == asioOk && rate > 0.0) s.sampleRate = rate;
            }
        } else if (a == 0 && b) {
            float rate = static_cast<float>(s.sampleRate);
            // b receives a 4-byte float, not the double kept in the state; memcpy makes no demand
            // on the alignment of the host's buffer.
            std::memcpy(b, &rate, sizeof rate);
        }
        return 0;
    case opLatency:
        return latency();
    case opResetRequested:
        // Reading does not clear the request; it stays set until the next opOpen resets it.
        return s.resetRequested.load();
    case opMidiInCount:
        return bridgeMidiInCount();
    case opMidiInName:
        bridgeMidiInName(static_cast<int>(a), static_cast<char*>(b));
        return 0;
    case opMidiInEnable:
        bridgeMidiInEnable(static_cast<int>(a), reinterpret_cast<intptr_t>(b));
        return 0;
    case opMidiInIsOpen:
        return bridgeMidiInIsOpen(static_cast<int>(a));
    case opMidiOutCount:
        return bridgeMidiOutCount();
    case opMidiOutName:
        bridgeMidiOutName(static_cast<int>(a), static_cast<char*>(b));
        return 0;
    case opMidiOutEnable:
        bridgeMidiOutEnable(static_cast<int>(a), reinterpret_cast<intptr_t>(b));
        return 0;
    case opMidiOutIsOpen:
        return bridgeMidiOutIsOpen(static_cast<int>(a));
    case opInputCount:
        return s.initialised ? s.inputChannels : 0;
    case opOutputCount:
        return s.initialised ? s.outputChannels : 0;
    case opInputName:
        return channelName(a, b, true);
    case opOutputName:
        return channelName(a, b, false);
    case opInputEnable:
        // b is the flag itself, never dereferenced: any nonzero value is stored as 1.
        if (validChannel(a)) s.inputEnabled[a] = flagOf(b);
        return 0;
    case opOutputEnable:
        if (validChannel(a)) s.outputEnabled[a] = flagOf(b);
        return 0;
    case opInputIsEnabled:
        return validChannel(a) ? s.inputEnabled[a] : 0;
    case opOutputIsEnabled:
        return validChannel(a) ? s.outputEnabled[a] : 0;
    default:
        return 0;
    }
}
