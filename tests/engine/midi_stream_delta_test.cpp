/*
 * Checks the tick delay that two stream outputs give an event, from its frame offset, the block
 * length and the sample rate.
 */
#include <gtest/gtest.h>

#include "engine/midi_stream_delta.h"

namespace {

TEST(MidiStreamDelta, EventsLandOneBlockLaterInStreamTicks) {
    struct Case {
        int offset, frames;
        double rate;
        uint32_t program, bridge;
    } cases[] = {
        {0, 1024, 44100.0, 44, 86},
        {1000, 1024, 44100.0, 88, 129},
        {0, 1024, 48000.0, 40, 79},  // (0 + 1024 + 960) x 1920 / 48000 = 79.36
        {256, 256, 96000.0, 10, 29},
        {-5000, 1024, 44100.0, 0, 0},  // before the block: at once
        {0, 1024, 0.0, 0, 0},          // no rate: at once
        {0, 1024, -48000.0, 0, 0},
    };
    // Results are cut, not rounded: (1000 + 1024) x 1920 / 44100 = 88.12 gives 88. The bridge adds
    // 960 frames at each rate.
    for (const Case& c : cases) {
        EXPECT_EQ(programStreamDelta(c.offset, c.frames, c.rate), c.program) << c.offset << " " << c.rate;
        EXPECT_EQ(bridgeStreamDelta(c.offset, c.frames, c.rate), c.bridge) << c.offset << " " << c.rate;
    }
    // About 4.1e12 ticks do not fit 32 bits, so the result stops at the maximum instead of
    // wrapping.
    EXPECT_EQ(programStreamDelta(2147483647, 1024, 1.0), 0xFFFFFFFFu);
}

}  // namespace
