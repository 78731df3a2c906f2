#pragma once
// Delta times of MIDI output events on a MIDI stream. The stream runs at
// 960 ticks per quarter and 500000 microseconds per quarter: 1920 ticks a
// second. Events are placed one block late, so they keep their spacing
// inside the block.

#include <cstdint>

constexpr int kMidiStreamDivision = 960;
constexpr int kMidiStreamTempo = 500000;
constexpr double kMidiStreamTicksPerSecond = 1920.0;

// Ticks for a frame position at a sample rate, truncated; a position
// before 0 or a rate that is not positive gives 0, a huge one saturates.
inline uint32_t midiStreamTicks(double frames, double sampleRate) {
    if (!(sampleRate > 0.0) || !(frames > 0.0)) return 0;
    double t = frames * kMidiStreamTicksPerSecond / sampleRate;
    return t >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(t);
}

// The program's delta: the event's offset one block later.
inline uint32_t programStreamDelta(int32_t offset, int blockSize, double sampleRate) {
    return midiStreamTicks(static_cast<double>(offset) + blockSize, sampleRate);
}

// The bridge's delta: the offset one buffer plus 960 frames later.
inline uint32_t bridgeStreamDelta(int32_t offset, int frames, double sampleRate) {
    return midiStreamTicks(static_cast<double>(offset) + frames + 960.0, sampleRate);
}
