#pragma once
// One time-stretch kit object for two channels with its input buffers, and
// the project's fixed pool of them that stretched voices borrow from.

#include <cstdint>

#include "framework/base/base_object.h"
#include "stretch_kit.h"

class CTimeStretch : public CBase {
public:
    CTimeStretch(float sampleRate, int blockSize);
    ~CTimeStretch() override;
    CTimeStretch(const CTimeStretch&) = delete;
    CTimeStretch& operator=(const CTimeStretch&) = delete;

    // Takes the wrapper for a new voice; false when it is taken or has no kit.
    bool acquire();
    void release() { inUse = 0; }

    CStretchKit* kit;  // null when the kit could not be created
    uint8_t inUse;
    // The kit's two input channels, stretchInputCapacity(blockSize) floats each.
    float* input[2];
    int32_t inputFrames;
};

class CTimeStretchPool {
public:
    static const int kSize = 8;
    CTimeStretchPool() : items() {}
    ~CTimeStretchPool() { clear(); }
    CTimeStretchPool(const CTimeStretchPool&) = delete;
    CTimeStretchPool& operator=(const CTimeStretchPool&) = delete;

    // Replaces the pool (construction and every change of the block size).
    void rebuild(float sampleRate, int blockSize);
    // Exchanges the wrappers with those of a pool made beforehand.
    void swap(CTimeStretchPool& other);
    void clear();
    // The first wrapper that acquire accepts, or null: the voice then plays nothing.
    CTimeStretch* acquire();
    CTimeStretch* at(int i) { return i >= 0 && i < kSize ? items[i] : nullptr; }

private:
    CTimeStretch* items[kSize];
};
