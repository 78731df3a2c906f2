#pragma once
// What the audio thread plays of a preview: made whole by the GUI thread,
// published through one pointer and never changed afterwards, so the audio
// thread allocates nothing and reads only what no other thread writes.

#include <cstdint>

class CAudioFile;

struct CPreviewTake {
    CAudioFile* sound = nullptr;  // the player's
    uint32_t serial = 0;          // new for every restart
    int32_t startDelay = 0;       // output frames; -1 the next beat
    double step = 1.0;            // source frames per output frame
    int32_t chunk = 0;            // output frames per read
    float* scratch = nullptr;     // owned: the reads' work frames
    ~CPreviewTake() { delete[] scratch; }
};

// A take of the sound from its start at the output rate; null when nothing
// can sound (no sound, not opened, a rate no read can follow, no memory).
CPreviewTake* makePreviewTake(CAudioFile* sound, int32_t startDelay, int32_t outputRate, uint32_t serial);
