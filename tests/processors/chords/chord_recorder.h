#pragma once
// What the chord pads send to the track's output, recorded in order.

#include <cstdint>
#include <vector>

#include "../processor_fixture.h"
#include "processors/chords/chord.h"

class CChordRecorder : public CChordSink {
public:
    void send(double time, uint32_t message) override { sent.push_back(proctest::Note{time, message}); }
    std::vector<proctest::Note> sent;
};
