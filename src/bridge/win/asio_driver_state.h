#pragma once
// The bridge library's whole run-time state: one set of library-wide
// fields, written by the entry point on the host's thread and read by the
// buffer switch on the driver's thread.

#include <atomic>
#include <cstdint>

#include "asio_driver_interface.h"
#include "asio_driver_list.h"
#include "engine/kelvad_types.h"
#include "engine/midi_input_queue.h"
#include "engine/win/midi_input_port.h"
#include "engine/win/midi_out_port.h"

constexpr int kAsioMaxChannels = 32;
constexpr int kBridgeMidiPorts = 16;

struct CBridgeMidiInPort {
    HMIDIIN handle;
    int openFlag;
    CMidiInTarget target;
};

struct CAsioDriverState {
    KelvadProcessProc hostCallback = nullptr;
    CAsioDriverList* driverList = nullptr;
    IAsioDriver* driver = nullptr;
    bool initialised = false;
    int selectedIndex = -1;
    std::atomic<bool> processing{false};
    std::atomic<int> resetRequested{0};
    int inputChannels = 0;
    int outputChannels = 0;
    long minimumSize = 0;
    long maximumSize = 0;
    long granularity = 0;
    // Before an open the size the host asked for, after it the size in use.
    long bufferSize = 0;
    double sampleRate = 0.0;
    bool postOutput = false;
    int inputEnabled[kAsioMaxChannels] = {};
    int outputEnabled[kAsioMaxChannels] = {};
    int inputBufferCount = 0;
    int outputBufferCount = 0;
    // Frames of the buffers that exist: what every switch converts. Kept
    // apart from the requested size, which the host may change at any time.
    int switchFrames = 0;
    // Inputs first, then outputs; channel infos share the index.
    AsioBufferInfo bufferInfos[2 * kAsioMaxChannels] = {};
    AsioChannelInfo channelInfos[2 * kAsioMaxChannels] = {};
    float* inputFloats[kAsioMaxChannels] = {};
    float* outputFloats[kAsioMaxChannels] = {};
    // The driver holds buffers that need disposing.
    bool driverBuffers = false;
    // Every buffer of the switch exists: the only state in which a buffer
    // switch touches any of them.
    std::atomic<bool> buffersReady{false};
    // Buffer switches the driver's thread is inside right now. A driver's
    // stop may return before its thread has left the switch it is in: the
    // buffers are freed only once none is inside.
    std::atomic<int> switchesInside{0};
    AsioCallbacks callbacks = {};

    CBridgeMidiInPort midiIn[kBridgeMidiPorts] = {};
    CMidiOutPort midiOut[kBridgeMidiPorts];
    std::atomic<int> currentMidiOut{-1};
    // Set by the driver's thread while it sends on the current output.
    std::atomic<bool> sendingMidi{false};
    CMidiStreamBufferSet streams;
    CMidiInputQueue midiQueue;

    // Losses on the driver's thread, reported later on the host's.
    std::atomic<uint32_t> streamsLost{0};
    uint32_t reportedStreamsLost = 0;
    bool lossReported = false;
};

CAsioDriverState& asioState();
// The driver list, built on first use on the host's thread: the registry
// and COM are not touched while the library is being loaded.
CAsioDriverList* asioDriverList();
void deleteAsioDriverList();

// Messages to the user, on the host's thread only (modal, no owner).
typedef void (*BridgeMessageSink)(const char* text, const char* caption);
void bridgeMessage(const char* text, const char* caption);
// Tests that link the bridge's code catch the messages; null restores
// the message box.
void setBridgeMessageSink(BridgeMessageSink sink);
// Host's thread: tells the user once per open that the driver's thread
// found no free stream buffer for MIDI output since the open.
void reportBridgeLosses();
