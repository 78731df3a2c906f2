#include "sample_zone.h"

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
    if (loaded && peaksNeeded.load() && peaks.size == 0 && !buildingPeaks.load()) buildPeaks();
}
