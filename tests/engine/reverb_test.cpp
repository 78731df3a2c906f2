#include "engine/reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "signal_measure.h"

namespace {

// Reverberation time from the impulse response's Schroeder decay curve:
// the -5 to -25 dB slope, extended to 60 dB.
double measuredRt60(const std::vector<float>& h, double rate) {
    std::vector<double> edc(h.size() + 1, 0.0);
    for (size_t i = h.size(); i-- > 0;) edc[i] = edc[i + 1] + double(h[i]) * h[i];
    size_t t5 = 0, t25 = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const double db = 10.0 * std::log10(edc[i] / edc[0]);
        if (!t5 && db <= -5.0) t5 = i;
        if (!t25 && db <= -25.0) {
            t25 = i;
            break;
        }
    }
    return t25 > t5 ? 3.0 * double(t25 - t5) / rate : 0.0;
}

std::vector<float> wetImpulseResponse(CReverb& rv, int n) {
    rv.setDry(0.0f);
    rv.setWet(1.0f);
    rv.setPreDelay(0);
    return runEffect(rv, impulse(n), impulse(n)).outL;
}

// A running reverb at the rate, pre-delay, size and mix.
void setUpReverb(CReverb& rv, float rate, int preDelayMs, int size, float dry, float wet) {
    rv.setSampleRate(rate);
    rv.setPreDelay(preDelayMs);
    rv.setSize(size);
    rv.setEnabled(1);
    rv.setDry(dry);
    rv.setWet(wet);
}

// FNV-1a over the bits of both outputs: any changed bit changes it.
uint32_t reverbOutputBitsHash(const std::vector<float>& left, const std::vector<float>& right) {
    uint32_t h = 2166136261u;
    for (const std::vector<float>* v : {&left, &right})
        for (float f : *v) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            h = (h ^ bits) * 16777619u;
        }
    return h;
}

}  // namespace

TEST(Reverb, DefaultsAndClamps) {
    CReverb rv;
    EXPECT_EQ(rv.name, "Reverb");
    EXPECT_EQ(rv.dry, 1.0f);
    EXPECT_EQ(rv.wet, 0.2f);
    EXPECT_EQ(rv.state, CReverb::Asleep);
    EXPECT_EQ(rv.getSize(), 4000);
    EXPECT_EQ(rv.getPreDelay(), 20);
    rv.setPreDelay(300);
    EXPECT_EQ(rv.getPreDelay(), 250);
    rv.setPreDelay(-5);
    EXPECT_EQ(rv.getPreDelay(), 0);
    rv.setSize(500);
    EXPECT_EQ(rv.getSize(), 1000);
    rv.setSizeTruncated(4700);
    EXPECT_EQ(rv.getSize(), 4000);
    rv.setSizeTruncated(999);
    EXPECT_EQ(rv.getSize(), 1000);
}

TEST(Reverb, FirstOutputIsTheScaledMonoInputAndTheRestFollowsTheLines) {
    CReverb rv;
    rv.setDry(0.0f);
    rv.setWet(0.5f);
    std::vector<float> l = impulse(4096, 0.8f), r = impulse(4096, 0.4f);
    StereoRun out = runEffect(rv, l, r);
    EXPECT_EQ(rv.state, CReverb::Running);
    EXPECT_FLOAT_EQ(out.outL[0], 0.167f * 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(out.outR[0], 0.167f * 0.5f * 0.6f);
    // The 20 ms pre-delay (882 samples) and the shortest line (601, swung
    // by up to 6) pass before the network answers.
    for (int i = 1; i < 882 + 595; ++i) ASSERT_EQ(out.outL[i], 0.0f) << i;
    double tail = rmsOf(out.outL, 882 + 595, 4096);
    EXPECT_GT(tail, 1e-4);
}

TEST(Reverb, AddsToItsOutputs) {
    CReverb rv;
    rv.setWet(0.0f);
    std::vector<float> in = noise(2048);
    StereoRun out = runEffect(rv, in, in, 1024, 0.25f);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_FLOAT_EQ(out.outL[i], 0.25f + in[i]);
}

TEST(Reverb, ReverberationTimeFollowsTheSizeAtEveryRate) {
    for (float rate : {44100.0f, 96000.0f}) {
        for (int size : {1000, 3000}) {
            CReverb rv;
            rv.setSampleRate(rate);
            rv.setSize(size);
            std::vector<float> h = wetImpulseResponse(rv, static_cast<int>(rate * size * 0.0015));
            EXPECT_NEAR(measuredRt60(h, rate), size * 0.001, size * 0.001 * 0.2) << "size " << size << " at " << rate;
        }
    }
}

// The lines and their sweep are counted in samples: at another rate, with
// the same decay filters, the same input gives the same output sample for
// sample, also for lines made after the rate was set.
TEST(Reverb, TheNetworkKeepsItsSamplesAtEveryRate) {
    const struct {
        float rate;
        bool linesNow;
    } cases[] = {{48000.0f, true}, {96000.0f, true}, {192000.0f, false}};
    const std::vector<float> in = noise(60000, 0.5f, 5);
    CReverb reference;
    reference.setPreDelay(0);  // a pre-delay is in milliseconds
    reference.setEnabled(1);
    const CReverb fresh;  // the decay filters before any sample has passed
    const std::vector<float> want = runEffect(reference, in, in, 512).outL;
    ASSERT_GT(rmsOf(want, 2000, 60000), 1e-3);
    for (const auto& c : cases) {
        CReverb rv(c.linesNow);
        rv.setSampleRate(c.rate);
        rv.setPreDelay(0);
        rv.setEnabled(1);
        for (int i = 0; i < CReverb::kLines; ++i) rv.decay[i] = fresh.decay[i];
        const std::vector<float> got = runEffect(rv, in, in, 512).outL;
        ASSERT_EQ(got.size(), want.size());
        size_t differ = 0;
        for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i];
        EXPECT_EQ(differ, 0u) << c.rate;
    }
}

TEST(Reverb, SleepsAfterTwoSecondsOfSilenceAndWakesOnInput) {
    CReverb rv;
    rv.setSize(1000);
    const int block = 1024;
    std::vector<float> in = impulse(block), zero(block, 0.0f);
    std::vector<float> outL(block, 0.0f), outR(block, 0.0f);
    rv.process(in.data(), in.data(), outL.data(), outR.data(), block);
    ASSERT_EQ(rv.state, CReverb::Running);
    int blocks = 0;
    while (rv.state == CReverb::Running && blocks < 1000) {
        rv.process(zero.data(), zero.data(), outL.data(), outR.data(), block);
        ++blocks;
        if (rv.state == CReverb::Running) {
            ASSERT_LT(rv.silentFrames, 88200);
        }
    }
    ASSERT_EQ(rv.state, CReverb::Asleep);
    EXPECT_GE(rv.silentFrames, 88200);
    EXPECT_LT(rv.silentFrames, 88200 + block);
    EXPECT_LT(blocks, 10 * 44100 / block);  // the tail of a 1 s reverb dies well before
    // Asleep, a silent block leaves the outputs alone.
    std::vector<float> marked(block, 0.5f), markedR(block, 0.5f);
    rv.process(zero.data(), zero.data(), marked.data(), markedR.data(), block);
    for (int i = 0; i < block; ++i) ASSERT_EQ(marked[i], 0.5f);
    // Input wakes it within the same block.
    rv.process(in.data(), in.data(), marked.data(), markedR.data(), block);
    EXPECT_EQ(rv.state, CReverb::Running);
    EXPECT_EQ(rv.silentFrames, 0);
    EXPECT_FLOAT_EQ(marked[0], 0.5f + 1.0f + 0.2f * 0.167f);
}

TEST(Reverb, SwitchingOffAndOnStartsFromSilentLines) {
    CReverb rv;
    rv.setEnabled(1);
    rv.setDry(0.0f);
    std::vector<float> in = noise(22050);
    runEffect(rv, in, in);
    rv.setEnabled(0);
    rv.setEnabled(1);
    ASSERT_EQ(rv.state, CReverb::Running);
    std::vector<float> zero(8192, 0.0f);
    StereoRun out = runEffect(rv, zero, zero);
    for (size_t i = 0; i < zero.size(); ++i) ASSERT_EQ(out.outL[i], 0.0f) << i;
}

TEST(Reverb, TailDecaysToExactSilence) {
    CReverb rv;
    rv.setSize(1000);
    rv.setDry(0.0f);
    std::vector<float> in = noise(4096);
    runEffect(rv, in, in);
    std::vector<float> zero(44100 * 6, 0.0f);
    StereoRun out = runEffect(rv, zero, zero);
    EXPECT_EQ(out.outL.back(), 0.0f);
    for (const CDecayFilter& d : rv.decay) EXPECT_EQ(d.state, 0.0f);
}

TEST(Reverb, LinesAskedForLaterAreMadeAtSwitchOnAndSoundTheSame) {
    CReverb eager;
    CReverb lazy(false);
    EXPECT_TRUE(eager.hasLines());
    EXPECT_FALSE(lazy.hasLines());
    // Without lines the reverb adds nothing and stays asleep.
    std::vector<float> in = noise(4096);
    StereoRun idle = runEffect(lazy, in, in);
    EXPECT_EQ(rmsOf(idle.outL), 0.0);
    EXPECT_EQ(lazy.state, CReverb::Asleep);
    lazy.clear();  // nothing to clear yet: no fault
    lazy.setEnabled(0);
    EXPECT_FALSE(lazy.hasLines());

    lazy.setSampleRate(48000.0f);  // a rate set before the lines exist still reaches them
    eager.setSampleRate(48000.0f);
    lazy.setEnabled(1);
    EXPECT_TRUE(lazy.hasLines());
    EXPECT_EQ(lazy.enabled, 1);
    for (CReverb* rv : {&eager, &lazy}) {
        rv->setSize(2500);
        rv->setPreDelay(10);
    }
    const std::vector<float> a = wetImpulseResponse(eager, 96000);
    const std::vector<float> b = wetImpulseResponse(lazy, 96000);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << i;
    EXPECT_GT(rmsOf(b, 1000, 96000), 1e-4);
}

// What the editor's GUI thread does to a running reverb writes single words:
// the network itself (lines, decay filters) changes on the audio thread, at
// the start of its next process call.
TEST(Reverb, EditsFromTheGuiThreadReachTheNetworkOnTheNextBlock) {
    CReverb rv;
    rv.setEnabled(1);
    rv.setDry(0.0f);
    std::vector<float> in = noise(8192);
    runEffect(rv, in, in);
    const float b0 = rv.decay[0].b0;
    const float state = rv.decay[0].state;
    ASSERT_NE(state, 0.0f);
    rv.requestSize(8000);
    EXPECT_EQ(rv.getSize(), 8000);
    EXPECT_EQ(rv.decay[0].b0, b0);
    rv.setEnabled(0);
    EXPECT_EQ(rv.decay[0].state, state);
    rv.setEnabled(1);
    std::vector<float> zero(4096, 0.0f);
    StereoRun out = runEffect(rv, zero, zero);
    for (size_t i = 0; i < zero.size(); ++i) ASSERT_EQ(out.outL[i], 0.0f) << i;
    CReverb fresh;
    fresh.setSize(8000);
    for (int i = 0; i < CReverb::kLines; ++i) EXPECT_EQ(rv.decay[i].b0, fresh.decay[i].b0) << i;
}

// The output's bits, recorded from the sample-by-sample network: block sizes
// that leave partial vectors, a pre-delay shorter than a block, one longer,
// and the longest at 192 kHz (its ring is barely longer than the delay).
TEST(Reverb, OutputBitsStayTheSame) {
    struct Case {
        float rate;
        int preDelayMs, block, size;
        uint32_t hash;
    };
    const Case cases[] = {
        {44100.0f, 20, 1024, 4000, 3683316075u},
        {44100.0f, 0, 77, 1000, 2612903518u},
        {48000.0f, 1, 250, 2500, 2531985096u},
        {192000.0f, 250, 333, 9000, 3268449393u},
    };
    for (const Case& c : cases) {
        CReverb rv;
        setUpReverb(rv, c.rate, c.preDelayMs, c.size, rv.getDry(), 0.7f);
        const int frames = c.rate > 100000.0f ? 60000 : 20000;
        std::vector<float> l = noise(frames, 0.5f, 3), r = noise(frames, 0.5f, 4);
        for (int i = frames / 2; i < frames; ++i) l[i] = r[i] = 0.0f;  // and a tail
        StereoRun out = runEffect(rv, l, r, c.block, 0.25f);
        EXPECT_EQ(reverbOutputBitsHash(out.outL, out.outR), c.hash) << c.rate << " Hz, pre-delay " << c.preDelayMs << ", block " << c.block;
    }
}

// The same over long runs with everything that changes the network's path
// between blocks: blocks of one frame, of whole and partial sub-blocks and
// of several; a size asked for from the GUI thread, a switch off and on, a
// clear; sleeping through a silence and waking again. Recorded before the
// network's passes were rearranged for speed; any change of a bit fails.
TEST(Reverb, OutputBitsStayTheSameOverLongRunsWithEdits) {
    enum Edit { kNone, kRequestSize, kSwitchOffOn, kClear };
    struct Case {
        const char* what;
        float rate;
        int preDelayMs, size;
        float dry, wet;
        std::vector<int> blocks;  // cycled
        int frames, quietFrom, quietTo;
        int editAt;
        Edit edit;
        int newSize;
        bool sleeps;
        uint32_t hash;
    };
    const Case cases[] = {
        {"blocks of 1", 44100.0f, 0, 1000, 1.0f, 0.3f, {1}, 6000, 4000, 6000, 3000, kRequestSize, 3000, false,
         426186661u},
        {"blocks of 64, pre-delay under a block", 44100.0f, 1, 2000, 1.0f, 0.5f, {64}, 40000, 30000, 40000, 20000,
         kClear, 0, false, 1223321198u},
        {"blocks of 256, pre-delay over a block", 48000.0f, 10, 4000, 0.8f, 0.7f, {256}, 40000, 0, 0, 25000,
         kSwitchOffOn, 0, false, 1602810974u},
        {"blocks of 1024, sleep and wake", 44100.0f, 250, 1000, 1.0f, 1.0f, {1024}, 44100 * 6, 8000, 44100 * 5,
         100000, kRequestSize, 1500, true, 1520504013u},
        {"odd lengths", 44100.0f, 5, 6000, 0.5f, 1.0f, {1, 7, 300, 1023, 257, 3, 64, 511, 4096}, 60000, 45000, 60000,
         30000, kRequestSize, 1000, false, 351079158u},
        {"96 kHz, odd lengths, clear", 96000.0f, 100, 9000, 1.0f, 0.2f, {333, 129}, 50000, 0, 0, 40000, kClear, 0,
         false, 4052813569u},
    };
    for (const Case& c : cases) {
        CReverb rv;
        setUpReverb(rv, c.rate, c.preDelayMs, c.size, c.dry, c.wet);
        std::vector<float> l = noise(c.frames, 0.5f, 7), r = noise(c.frames, 0.4f, 8);
        for (int i = c.quietFrom; i < c.quietTo; ++i) l[i] = r[i] = 0.0f;
        std::vector<float> outL(c.frames, 0.25f), outR(c.frames, -0.125f);
        bool edited = false, slept = false;
        size_t b = 0;
        for (int at = 0; at < c.frames; ++b) {
            if (!edited && at >= c.editAt) {
                edited = true;
                if (c.edit == kRequestSize) rv.requestSize(c.newSize);
                if (c.edit == kSwitchOffOn) rv.setEnabled(0), rv.setEnabled(1);
                if (c.edit == kClear) rv.clear();
            }
            const int n = std::min(c.blocks[b % c.blocks.size()], c.frames - at);
            rv.process(l.data() + at, r.data() + at, outL.data() + at, outR.data() + at, n);
            if (rv.state == CReverb::Asleep) slept = true;
            at += n;
        }
        EXPECT_EQ(slept, c.sleeps) << c.what;
        if (c.sleeps) {
            EXPECT_EQ(rv.state, CReverb::Running) << c.what;  // woken again
        }
        EXPECT_EQ(reverbOutputBitsHash(outL, outR), c.hash) << c.what;
    }
}
