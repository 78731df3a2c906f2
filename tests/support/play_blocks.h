#pragma once
// Plays a few blocks of a project as the audio device would: the transport
// started, each block through the engine callback into two device outputs.
// Whatever a file loaded must play without a fault (the damaged-file tests
// and the project fuzzer). Returns the peak of what reached the outputs.

#include <cmath>
#include <vector>

#include "engine/engine_callback.h"
#include "engine/project.h"

inline float playBlocks(CProject* p, int blocks = 4) {
    if (!p || p->blockSize <= 0) return 0.0f;
    CProject* before = currentProject.exchange(p);
    p->play();
    std::vector<float> l(static_cast<size_t>(p->blockSize)), r(static_cast<size_t>(p->blockSize));
    float* outs[2] = {l.data(), r.data()};
    KelvadMidiEvent events[kKelvadMaxMidiEvents];
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b) {
        audioProcessCallback(nullptr, outs, 0, 2, p->blockSize, events, 0);
        for (int i = 0; i < p->blockSize; ++i) {
            peak = std::fabs(l[i]) > peak ? std::fabs(l[i]) : peak;
            peak = std::fabs(r[i]) > peak ? std::fabs(r[i]) : peak;
        }
    }
    p->stop();
    currentProject.store(before);
    return peak;
}
