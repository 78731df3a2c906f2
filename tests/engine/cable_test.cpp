#include <gtest/gtest.h>

#include "graph_fixture.h"

using namespace enginetest;

namespace {

// Where the impulse of a source arrives at the device output when its cable
// into the Audio Out delays by `delay` samples (block 256).
int arrival(int delay, int at, int blocks = 8) {
    CProject* p = newProject(true, 256);
    CImpulseSource* s = addChild(p, new CImpulseSource(p, at));
    CAudioCable* cable = connect(s, audioOut(p));
    cable->delay->setDelay(0, delay);
    DeviceRun run;
    {
        CurrentProject cur(p);
        for (int b = 0; b < blocks; ++b) run.block(256);
    }
    delete p;
    int found = -1, hits = 0;
    for (size_t i = 0; i < run.left.size(); ++i)
        if (run.left[i] != 0.0f) {
            if (found < 0) found = static_cast<int>(i);
            ++hits;
            EXPECT_FLOAT_EQ(run.left[i], 1.0f);
        }
    EXPECT_EQ(hits, 1);
    return found;
}

}  // namespace

TEST(CableDelay, ImpulseArrivesDelaySamplesLaterAcrossBlocks) {
    struct Case {
        int delay, at;
    } cases[] = {{0, 10}, {100, 10}, {100, 200}, {256, 10}, {256, 255}, {700, 3}, {700, 250}};
    for (const Case& c : cases) EXPECT_EQ(arrival(c.delay, c.at), c.at + c.delay) << "delay " << c.delay << " at " << c.at;
}

// The 32768-sample ring serves every delay below its size: paths whose
// latencies differ by more than half of it still line up.
TEST(CableDelay, DelaysUpTo32767SamplesArriveOnTime) {
    struct Case {
        int delay, at;
    } cases[] = {{16384, 10}, {16385, 0}, {20000, 100}, {32767, 0}, {32767, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(arrival(c.delay, c.at, 130), c.at + c.delay) << "delay " << c.delay << " at " << c.at;
    // Beyond the ring the longest delay it holds is used.
    EXPECT_EQ(arrival(40000, 5, 130), 5 + 32767);
}

TEST(CableDelay, DelayChangeClearsTheRingsAndPeaksFollowTheSum) {
    CProject* p = newProject(true, 64);
    CConstSource* a = addChild(p, new CConstSource(p, 0.75f, 0.25f));
    CConstSource* b = addChild(p, new CConstSource(p, 0.5f, -0.5f));
    CAudioCable* ca = connect(a, audioOut(p));
    connect(b, audioOut(p));
    DeviceRun run;
    CurrentProject cur(p);
    run.block(64);
    // Both cables add; the pin's peak is the sum so far, the hold unclipped.
    EXPECT_FLOAT_EQ(run.left[10], 1.0f);  // clipped device output of 1.25
    CAudioInPin* pin = audioOut(p)->firstAudioInput();
    EXPECT_FLOAT_EQ(pin->peakL, 1.0f);
    EXPECT_FLOAT_EQ(pin->holdL, 1.25f);
    EXPECT_FLOAT_EQ(pin->peakR, 0.25f);

    ca->delay->setDelay(0, 100);
    run.left.clear();
    run.block(64);
    run.block(64);
    // The first 100 samples after the change carry only b's signal.
    for (int i = 0; i < 100; ++i) ASSERT_FLOAT_EQ(run.left[i], 0.5f) << i;
    for (int i = 100; i < 128; ++i) ASSERT_FLOAT_EQ(run.left[i], 1.0f) << i;
    delete p;
}
