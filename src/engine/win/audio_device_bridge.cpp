// CAudioDevice: starting through the bridge library.
#include "engine/audio_device.h"

#include <cmath>

#include "device_block.h"

void CAudioDevice::startBridge(int deviceIndex) {
    if (!bridgeEntry) return;
    currentDevice = deviceIndex;
    bridge(opSampleRate, static_cast<intptr_t>(std::lround(sampleRateHz)));
    // 0 would be a query: an unset size lets the driver choose, as -1 does.
    bridge(opBufferSize, blockFrames != 0 ? blockFrames : -1);
    int result = bridge(opOpen, deviceIndex);
    if (result < 0) {
        // -1: nothing opened. Another negative result is the driver's own
        // start error: the driver is open but silent, so close it again.
        if (result != -1) bridge(opClose, deviceIndex);
        return;
    }
    blockFrames = bridge(opBufferSize, 0, nullptr);
    float rate = 0.0f;
    bridge(opSampleRate, 0, &rate);
    sampleRateHz = rate;
    setDeviceBlockFormat(blockFrames, sampleRateHz);
    if (formatListener) formatListener->fire(this);
    inputCount = bridge(opInputCount);
    outputCount = bridge(opOutputCount);
    hasControlPanel = true;
    bridge(opStart);
    running = true;
}
