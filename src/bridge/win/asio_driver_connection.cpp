#include "asio_driver_connection.h"

#include <cstdio>
#include <cstring>

#include "asio_driver_state.h"
#include "bridge/asio_rules.h"

namespace {

constexpr int kSwitchLeaveWaitMs = 5000;

void freeFloatBuffers(CAsioDriverState& s) {
    for (int i = 0; i < kAsioMaxChannels; ++i) {
        delete[] s.inputFloats[i];
        delete[] s.outputFloats[i];
        s.inputFloats[i] = s.outputFloats[i] = nullptr;
    }
}

// Waits until the driver's thread is in no buffer switch: false when it
// stays inside for seconds (a switch lasts one buffer).
bool waitForSwitchesToLeave(CAsioDriverState& s) {
    const ULONGLONG deadline = GetTickCount64() + kSwitchLeaveWaitMs;
    while (s.switchesInside.load() != 0) {
        if (GetTickCount64() > deadline) return false;
        Sleep(1);
    }
    return true;
}

// A failed open leaves nothing behind: buffers disposed, driver released,
// so the list does not answer "already open" for it later.
int failOpen(CAsioDriverState& s) {
    closeAsioDriver();
    return -1;
}

}  // namespace

int openAsioDriver(int index) {
    CAsioDriverState& s = asioState();
    s.initialised = false;
    s.selectedIndex = index;
    CAsioDriverList* list = asioDriverList();
    IAsioDriver* d = nullptr;
    if (!list || list->openDriver(index, &d) != 0 || !d) {
        s.selectedIndex = -1;
        return -1;
    }
    s.driver = d;
    if (!d->init(nullptr)) return failOpen(s);
    s.initialised = true;

    long inputs = 0, outputs = 0;
    if (d->getChannels(&inputs, &outputs) != asioOk) {
        bridgeMessage("getChannels failed", "Error");
        return failOpen(s);
    }
    s.inputChannels = inputs < 0 ? 0 : (inputs > kAsioMaxChannels ? kAsioMaxChannels : static_cast<int>(inputs));
    s.outputChannels = outputs < 0 ? 0 : (outputs > kAsioMaxChannels ? kAsioMaxChannels : static_cast<int>(outputs));

    long minimum = 0, maximum = 0, preferred = 0, granularity = 0;
    if (d->getBufferSize(&minimum, &maximum, &preferred, &granularity) != asioOk) {
        bridgeMessage("getBufferSize failed", "Error");
        return failOpen(s);
    }
    s.minimumSize = minimum;
    s.maximumSize = maximum;
    s.granularity = granularity;
    long size = chooseBufferSize(s.bufferSize, minimum, maximum, preferred, granularity);
    if (size <= 0 || size > kMaxBufferFrames) {
        bridgeMessage("getBufferSize failed", "Error");
        return failOpen(s);
    }
    s.bufferSize = size;
    // A rate of 0 would ask some drivers to follow an external clock.
    if (s.sampleRate > 0.0) d->setSampleRate(s.sampleRate);
    AsioSampleRate rate = 0.0;
    if (d->getSampleRate(&rate) == asioOk && rate > 0.0) s.sampleRate = rate;
    s.postOutput = d->outputReady() == asioOk;

    s.callbacks.bufferSwitch = asioBufferSwitch;
    s.callbacks.sampleRateDidChange = asioSampleRateDidChange;
    s.callbacks.asioMessage = asioMessage;
    s.callbacks.bufferSwitchTimeInfo = asioBufferSwitchTimeInfo;
    if (createAsioBuffers() != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "buffer size: %d\nrate: %f\n", static_cast<int>(s.bufferSize), s.sampleRate);
        bridgeMessage(text, "Failed to create buffers");
        return failOpen(s);
    }
    return 0;
}

int createAsioBuffers() {
    CAsioDriverState& s = asioState();
    s.buffersReady = false;
    int n = 0;
    s.inputBufferCount = 0;
    for (int i = 0; i < s.inputChannels; ++i)
        if (s.inputEnabled[i]) {
            s.bufferInfos[n++] = AsioBufferInfo{1, i, {nullptr, nullptr}};
            ++s.inputBufferCount;
        }
    s.outputBufferCount = 0;
    for (int i = 0; i < s.outputChannels; ++i)
        if (s.outputEnabled[i]) {
            s.bufferInfos[n++] = AsioBufferInfo{0, i, {nullptr, nullptr}};
            ++s.outputBufferCount;
        }
    AsioError r = s.driver->createBuffers(s.bufferInfos, n, s.bufferSize, &s.callbacks);
    if (r != asioOk) return static_cast<int>(r);
    s.driverBuffers = true;
    for (int k = 0; k < n; ++k) {
        AsioChannelInfo& info = s.channelInfos[k];
        std::memset(&info, 0, sizeof info);
        info.channel = s.bufferInfos[k].channelNum;
        info.isInput = s.bufferInfos[k].isInput;
        r = s.driver->getChannelInfo(&info);
        info.name[sizeof info.name - 1] = 0;
        if (r != asioOk) return static_cast<int>(r);
        // A driver that handed back no memory for a half has no buffers.
        if (!s.bufferInfos[k].buffers[0] || !s.bufferInfos[k].buffers[1]) return asioNoMemory;
    }
    for (int k = 0; k < s.inputBufferCount; ++k) {
        s.inputFloats[k] = new float[s.bufferSize];
        std::memset(s.inputFloats[k], 0, sizeof(float) * static_cast<size_t>(s.bufferSize));
    }
    for (int k = 0; k < s.outputBufferCount; ++k) {
        s.outputFloats[k] = new float[s.bufferSize];
        std::memset(s.outputFloats[k], 0, sizeof(float) * static_cast<size_t>(s.bufferSize));
    }
    s.switchFrames = static_cast<int>(s.bufferSize);
    s.buffersReady = true;
    return 0;
}

void closeAsioDriver() {
    CAsioDriverState& s = asioState();
    s.buffersReady = false;
    // A switch already inside finishes with the buffers it took; the next
    // one sees them gone. A thread that never leaves keeps them: freeing
    // under it would be worse than the leak.
    const bool left = waitForSwitchesToLeave(s);
    if (s.driver && s.driverBuffers) s.driver->disposeBuffers();
    s.driverBuffers = false;
    if (left) freeFloatBuffers(s);
    s.inputBufferCount = 0;
    s.outputBufferCount = 0;
    s.switchFrames = 0;
    if (s.driverList && s.selectedIndex >= 0) s.driverList->closeDriver(s.selectedIndex);
    s.driver = nullptr;
    s.selectedIndex = -1;
    s.initialised = false;
}
