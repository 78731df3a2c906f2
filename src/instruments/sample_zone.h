#pragma once
// One sample of a sample sound: an audio file of the synthesizer's sample
// pool with the frames that play and the key at which it plays unshifted.
// The file's own loop mode and loop start drive looping.

#include <cstdint>

#include "engine/audio_file.h"

class CSampleZone : public CAudioFile {
public:
    CSampleZone();
    // Opens the file and plays all of it: start 0, end the last frame.
    bool open(CStr filePath) override;
    // The same for a whole file already in memory.
    bool openMemory(const void* bytes, int64_t size);
    // Builds the peak overview unless it is built (GUI thread, when a view
    // first shows the zone): a bank holds thousands of zones and few of
    // them are ever looked at. The synthesizer's pool is no project file,
    // so no loader thread builds them.
    void ensurePeaks();
    // A looping zone whose data ends within two frames of its loop's end
    // would interpolate into silence at every pass: the frames after the
    // loop's end are made those after its start (the data grows when it
    // must). GUI thread, before any voice plays the zone; false only when
    // memory runs out (the zone is left as it was).
    bool padLoopEnd();

    int32_t spare;
    int32_t startFrame;
    int32_t endFrame;
    uint8_t rootKey;
};
