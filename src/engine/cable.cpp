#include "engine/cable.h"

#include <cstdlib>
#include <cstring>

#include "engine/comp.h"

// No rings until a path needs compensation: most cables never delay.
CLatencyDelay::CLatencyDelay() : latency(0), readIndex(0), delaySamples(0), left(nullptr), right(nullptr) {}

CLatencyDelay::~CLatencyDelay() {
    std::free(left);
    std::free(right);
}

namespace {

int32_t ringSamples(int32_t samples) {
    // Each sample is written before the one at its own index is read, so a
    // ring of N serves any delay up to N - 1, whatever the block length.
    if (samples < 0) return 0;
    return samples > kDelayRingSize - 1 ? kDelayRingSize - 1 : samples;
}

}  // namespace

void CLatencyDelay::reserve(int32_t samples) {
    if (ringSamples(samples) == 0 || left) return;
    // Zeroed by the system: only the pages a delay uses get touched.
    left = static_cast<float*>(std::calloc(kDelayRingSize, sizeof(float)));
    right = static_cast<float*>(std::calloc(kDelayRingSize, sizeof(float)));
    if (!left || !right) {
        std::free(left);
        std::free(right);
        left = right = nullptr;
    }
}

void CLatencyDelay::setDelay(int32_t latencySamples, int32_t samples) {
    latency = latencySamples;
    samples = ringSamples(samples);
    if (samples == delaySamples) return;
    if (samples > 0 && !left) {
        reserve(samples);
        if (!left) samples = 0;  // no memory: no delay
    } else if (samples > 0) {
        std::memset(left, 0, sizeof(float) * samples);
        std::memset(right, 0, sizeof(float) * samples);
    }
    delaySamples = samples;
    readIndex = 0;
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
