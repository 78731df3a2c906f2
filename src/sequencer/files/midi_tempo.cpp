// A tempo event's microseconds per quarter note and the song's beats per
// minute, both ways. Files store rounded microseconds (90 bpm is 666,667),
// so the tempo read is kept as it is, not cut to a whole bpm.
#include <cmath>

#include "midi_file.h"

namespace {

constexpr double kMicrosecondsPerMinute = 60000000.0;
// The most a tempo event's three bytes hold.
constexpr double kMaxMicroseconds = 0xFFFFFF;

}  // namespace

float midiTempoBpm(uint32_t microseconds) {
    return microseconds ? static_cast<float>(kMicrosecondsPerMinute / microseconds) : 0.0f;
}

uint32_t midiTempoMicroseconds(double bpm) {
    if (!(bpm > 0.0)) return static_cast<uint32_t>(kMaxMicroseconds);
    const double us = std::floor(kMicrosecondsPerMinute / bpm + 0.5);
    return static_cast<uint32_t>(us < 1.0 ? 1.0 : us > kMaxMicroseconds ? kMaxMicroseconds : us);
}
