/*
 * Loads a sample from a path or from memory with its play range reset to all of its frames, has
 * its peaks built on demand, and can extend the data past a loop's end.
 */
#include "sample_zone.h"

#include <cstring>
#include <new>

CSampleZone::CSampleZone() : spare(0), startFrame(0), endFrame(0), rootKey(60) {}

bool CSampleZone::open(CStr filePath) {
    if (!CAudioFile::open(filePath)) return false;
    startFrame = 0;
    endFrame = frameCount > 0 ? frameCount - 1 : 0;
    return true;
}

bool CSampleZone::openMemory(const void* bytes, int64_t size) {
    if (!openFromMemory(bytes, size)) return false;
    path = "";
    startFrame = 0;
    endFrame = frameCount > 0 ? frameCount - 1 : 0;
    return true;
}

void CSampleZone::ensurePeaks() {
    if (loaded && peaksNeeded.load() && peaks.size() == 0 && !buildingPeaks.load()) buildPeaks();
}

bool CSampleZone::padLoopEnd() {
    // The voice's cubic reads up to two frames past the one it stands on,
    // which may be the loop's end frame itself.
    constexpr int kAfterEnd = 3;
    const int end = endFrame;
    // Nothing to pad also counts as success. A second call stops here too, since the first left
    // frameCount at end + 3.
    if (loopOn != 1 || !data || streamed || !loaded || frameBytes <= 0 || loopStart < 0 || loopStart >= end ||
        end > frameCount || frameCount >= end + kAfterEnd)
        return true;
    const int frames = end + kAfterEnd;
    const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(frameBytes);
    uint8_t* grown = new (std::nothrow) uint8_t[bytes];
    if (!grown) return false;
    // With loopStart 100 and end 1000, frames 0..999 are kept and 1000..1002 become copies of
    // 100..102; a loop of 2 frames repeats offsets 0, 1, 0.
    std::memcpy(grown, data, static_cast<size_t>(end) * static_cast<size_t>(frameBytes));
    const int length = end - loopStart;
    for (int j = 0; j < kAfterEnd; ++j)
        std::memcpy(grown + static_cast<size_t>(end + j) * frameBytes,
                    grown + static_cast<size_t>(loopStart + j % length) * frameBytes, static_cast<size_t>(frameBytes));
    // Freed only after the copy has read it; pointers taken from data earlier dangle from here on.
    delete[] data;
    data = grown;
    frameCount = frames;
    return true;
}
