/*
 * Lends stretch kits, each with its input buffers, to voices from a fixed pool. Acquiring resets
 * the kit and marks the wrapper taken until release.
 */
#include "time_stretch.h"

#include <utility>

#include "engine_messages.h"

CTimeStretch::CTimeStretch(float sampleRate, int blockSize) : kit(nullptr), inUse(0), input(), inputFrames(0) {
    if (createStretchKit(&kit, blockSize, 2, sampleRate, 0) == 0)
        kit->configure(sampleRate * 0.25f);
    else
        kit = nullptr;
    // The buffers exist even when the kit could not be made. A block size of 256 gives 10 * 256 +
    // 12280 = 14840 frames.
    inputFrames = stretchInputCapacity(blockSize > 0 ? blockSize : 0);
    input[0] = new float[inputFrames]();
    input[1] = new float[inputFrames]();
}

CTimeStretch::~CTimeStretch() {
    try {
        destroyStretchKit(kit);
    } catch (...) {
        engineMessage(CStr("error destroying elastique"));
    }
    delete[] input[0];
    delete[] input[1];
}

bool CTimeStretch::acquire() {
    if (!kit || inUse) return false;
    kit->prepare();
    inUse = 1;
    return true;
}

void CTimeStretchPool::rebuild(float sampleRate, int blockSize) {
    clear();
    for (CTimeStretch*& item : items) item = new CTimeStretch(sampleRate, blockSize);
}

// Only pointers change hands, so nothing is allocated or freed here.
void CTimeStretchPool::swap(CTimeStretchPool& other) {
    for (int i = 0; i < kSize; ++i) std::swap(items[i], other.items[i]);
}

void CTimeStretchPool::clear() {
    for (CTimeStretch*& item : items) {
        delete item;
        item = nullptr;
    }
}

CTimeStretch* CTimeStretchPool::acquire() {
    // Wrappers that are taken or have no kit refuse, and the search moves on.
    for (CTimeStretch* item : items)
        if (item && item->acquire()) return item;
    return nullptr;
}
