#include "engine/cable.h"

#include <cstring>

#include "engine/comp.h"

// The rings are not cleared here: nothing reads them while the delay is 0,
// and setDelay clears them whenever the delay changes. Untouched, their
// 256 KB cost nothing until a path needs compensation.
CLatencyDelay::CLatencyDelay() : latency(0), readIndex(0), delaySamples(0) {}

void CLatencyDelay::clear() {
    std::memset(left, 0, sizeof left);
    std::memset(right, 0, sizeof right);
}

void CLatencyDelay::setDelay(int32_t latencySamples, int32_t samples) {
    latency = latencySamples;
    if (samples < 0) samples = 0;
    // The ring holds at most its size less one block of history.
    if (samples > kDelayRingSize / 2) samples = kDelayRingSize / 2;
    if (samples == delaySamples) return;
    delaySamples = samples;
    readIndex = 0;
    clear();
}

CAudioCable::CAudioCable()
    : delay(new CLatencyDelay), source(nullptr), target(nullptr), targetPin(nullptr), sourceChannel(nullptr) {
    kind = kindCable;
    type = cableTypeAudio;
}

CAudioCable::~CAudioCable() { delete delay; }

CMidiCable::CMidiCable() : reserved(0), source(nullptr), target(nullptr), targetPin(nullptr), sourcePin(nullptr) {
    kind = kindCable;
    type = cableTypeMidi;
}
