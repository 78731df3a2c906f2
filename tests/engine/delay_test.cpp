/*
 * Checks the stereo delay by sending impulses, noise or silence through runEffect and reading back
 * where the echoes land and how loud they are. With an impulse at sample 0, the index of a
 * non-zero output sample is the delay length, or a multiple of it, and its value shows how often
 * the feedback was applied. The feedback scales a sample as it is written into the line, so even
 * the first echo is already reduced. Lengths come from milliseconds when sync is 0, and from
 * tempo, multiplier and divisor when it is 1.
 */
#include "engine/delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "signal_measure.h"

namespace {

// Indices and values of the non-zero samples.
std::vector<std::pair<int, float>> echoes(const std::vector<float>& v) {
    // The comparison with zero is exact, so this only works on runs whose output starts at zero
    // and whose dry part is off or silent.
    std::vector<std::pair<int, float>> e;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f) e.push_back({static_cast<int>(i), v[i]});
    return e;
}

// Leaves only the line's output audible, at full level, so an echo's value is the value stored in
// the line. Returning the same object lets a test chain its next setting.
CDelay& wetOnly(CDelay& d) {
    d.setEnabled(1);
    d.setDry(0.0f);
    d.setWet(1.0f);
    return d;
}

}  // namespace

TEST(Delay, Defaults) {
    CDelay d;
    EXPECT_EQ(d.name, "Delay");
    EXPECT_EQ(d.dry, 1.0f);
    EXPECT_EQ(d.wet, 0.5f);
    EXPECT_EQ(d.getFeedback(), 0.5f);
    EXPECT_EQ(d.getDelayTimeLeft(), 200.0f);
    EXPECT_EQ(d.getSync(), 1);
    EXPECT_EQ(d.getMulLeft(), 1);
    EXPECT_EQ(d.getDivRight(), 1);
    EXPECT_EQ(d.bufferL, nullptr);
}

TEST(Delay, SyncedEchoesEveryQuarterNoteAtHalvingLevels) {
    CDelay d;
    wetOnly(d).tempo = 120.0f;
    // One quarter at 120 BPM is 44100 x 60 / 120 = 22050 samples. The fourth echo would fall at
    // 88200, past the 70000 samples rendered, so exactly three are found.
    StereoRun out = runEffect(d, impulse(70000), std::vector<float>(70000, 0.0f));
    auto e = echoes(out.outL);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].first, 22050);
    EXPECT_FLOAT_EQ(e[0].second, 0.5f);
    EXPECT_EQ(e[1].first, 44100);
    EXPECT_FLOAT_EQ(e[1].second, 0.25f);
    EXPECT_EQ(e[2].first, 66150);
    EXPECT_FLOAT_EQ(e[2].second, 0.125f);
    EXPECT_TRUE(echoes(out.outR).empty());
}

TEST(Delay, MillisecondTimesAndFractions) {
    struct Case {
        int sync;
        float ms, tempo, rate;
        int mul, div, expected;
    };
    // 200 ms at 48 kHz is 9600 samples. A quarter of a beat at 120 BPM is 22050 / 4 = 5512.5,
    // which must come out as 5512. At 90 BPM a beat is 29400 samples, and 3/2 of it is 44100.
    const Case cases[] = {
        {0, 200, 120, 48000, 1, 1, 9600}, {0, 200, 120, 44100, 1, 1, 8820}, {1, 0, 120, 44100, 1, 4, 5512},
        {1, 0, 90, 44100, 3, 2, 44100},
    };
    for (const Case& c : cases) {
        CDelay d;
        wetOnly(d).setSampleRate(c.rate);
        d.tempo = c.tempo;
        d.setSync(c.sync);
        d.setDelayTimeLeft(c.ms);
        d.setMulLeft(c.mul);
        d.setDivLeft(c.div);
        // Ten samples more than the expected length leave room for the first echo but not for the
        // second, which comes at twice that length.
        StereoRun out = runEffect(d, impulse(c.expected + 10), std::vector<float>(c.expected + 10, 0.0f));
        auto e = echoes(out.outL);
        ASSERT_EQ(e.size(), 1u) << c.expected;
        EXPECT_EQ(e[0].first, c.expected);
    }
}

TEST(Delay, AddsDryAndEchoToTheOutputs) {
    CDelay d;
    d.setEnabled(1);
    d.setSync(0);
    d.setDelayTimeLeft(10.0f);  // 441 samples
    std::vector<float> in = impulse(1000);
    // The last argument is what the output holds beforehand. The effect has to add to it, not
    // replace it, so 0.25 stays under every sample.
    StereoRun out = runEffect(d, in, in, 256, 0.25f);
    EXPECT_FLOAT_EQ(out.outL[0], 0.25f + 1.0f);
    // The impulse enters the line as 0.5 (feedback) and leaves it scaled by 0.5 (wet), so 0.25 is
    // added to the 0.25 already there.
    EXPECT_FLOAT_EQ(out.outL[441], 0.25f + 0.5f * 0.5f);
    EXPECT_EQ(out.outL[442], 0.25f);
}

TEST(Delay, FeedbackZeroGivesNoEcho) {
    CDelay d;
    wetOnly(d).setFeedback(0.0f);
    // Feedback scales the new input as well as the recirculated signal, so at zero the line is
    // filled with silence. 50000 samples would have had room for two echoes.
    StereoRun out = runEffect(d, impulse(50000), impulse(50000));
    EXPECT_TRUE(echoes(out.outL).empty());
    EXPECT_TRUE(echoes(out.outR).empty());
}

TEST(Delay, FullCrossFeedbackPingPongs) {
    CDelay d;
    wetOnly(d).setCross(1.0f);
    d.setSync(0);
    d.setDelayTimeLeft(10.0f);
    d.setDelayTimeRight(10.0f);
    // With full cross the left line takes its input plus the old right sample, and the right line
    // takes only the old left one. The impulse is stored left as 0.5, reaches the right line at
    // 441 as 0.25, returns left at 882 as 0.125 and goes right again at 1323 as 0.0625. Each is
    // heard 441 samples after it was stored; the next would be at 2205, past the end.
    StereoRun out = runEffect(d, impulse(2000), std::vector<float>(2000, 0.0f));
    auto l = echoes(out.outL), r = echoes(out.outR);
    ASSERT_EQ(l.size(), 2u);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(l[0], std::make_pair(441, 0.5f));
    EXPECT_EQ(r[0], std::make_pair(882, 0.25f));
    EXPECT_EQ(l[1], std::make_pair(1323, 0.125f));
    EXPECT_EQ(r[1], std::make_pair(1764, 0.0625f));
}

TEST(Delay, LengthsStayWithinTheBuffers) {
    CDelay d;
    wetOnly(d).setSync(0);
    d.setDelayTimeLeft(60000.0f);   // 2,646,000 samples asked for
    d.setDelayTimeRight(0.0f);      // none at all
    EXPECT_EQ(d.lengthLeft(), CDelay::kBufferFrames);
    EXPECT_EQ(d.lengthRight(), 1);
    d.setSync(1);
    // A tempo of zero would make a beat endless, so the length has to stop at the buffer size. The
    // tempo is set as a plain field, and lengthLeft must follow it without a setter call.
    d.tempo = 0.0f;
    EXPECT_EQ(d.lengthLeft(), CDelay::kBufferFrames);
    d.tempo = 120.0f;
    d.setMulLeft(0);
    EXPECT_EQ(d.lengthLeft(), 1);
    d.setMulLeft(-2);
    EXPECT_EQ(d.lengthLeft(), 1);

    // Back to milliseconds, so the multiplier of -2 left over from above no longer counts. The
    // right side still has 0 ms and therefore a line of one sample, which repeats on every
    // following sample.
    d.setSync(0);
    d.setDelayTimeLeft(60000.0f);
    StereoRun out = runEffect(d, impulse(CDelay::kBufferFrames + 5), impulse(CDelay::kBufferFrames + 5));
    auto l = echoes(out.outL), r = echoes(out.outR);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0].first, CDelay::kBufferFrames);
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0].first, 1);
    EXPECT_EQ(r[1].first, 2);
}

TEST(Delay, ShrinkingLengthWrapsTheWritePosition) {
    CDelay d;
    wetOnly(d).setSync(0);
    d.setDelayTimeLeft(1000.0f);
    std::vector<float> zero(30000, 0.0f);
    // 1000 ms is 44100 samples, so 30000 silent samples move the write position without wrapping
    // it and leave nothing in the line that could later pass for an echo.
    runEffect(d, zero, zero);
    ASSERT_EQ(d.posL, 30000);
    d.setDelayTimeLeft(100.0f);  // 4410 samples: the position lies beyond it
    // If the old position were kept, writing would go on outside the 4410 samples now in use and
    // the echoes would not come at 4410 and 8820.
    StereoRun out = runEffect(d, impulse(10000), zero);
    auto l = echoes(out.outL);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].first, 4410);
    EXPECT_EQ(l[1].first, 8820);
    EXPECT_LT(d.posL, 4410);
}

// A divisor is kept as given (a file may hold any); only the line it asks
// for is held within the buffers.
TEST(Delay, DivisorsAreKeptAsGivenAndTheirLinesStayWithinTheBuffers) {
    const struct {
        int mul, div, length;
    } cases[] = {
        {1, 7, 3150},                     // 44100 x 60 / (7 x 120)
        {1, 0, CDelay::kBufferFrames},    // endless: the longest line
        {1, -3, 1},
        {0, 0, 1},                        // no length at all
    };
    for (const auto& c : cases) {
        CDelay d;
        d.setSync(1);
        d.tempo = 120.0f;
        // A valid divisor goes in first, so a setter that ignored 7, 0 or -3 would leave 4 behind
        // and be noticed.
        d.setDivLeft(4);
        d.setMulLeft(c.mul);
        d.setDivLeft(c.div);
        d.setMulRight(c.mul);
        d.setDivRight(c.div);
        EXPECT_EQ(d.getDivLeft(), c.div) << c.div;
        EXPECT_EQ(d.getDivRight(), c.div) << c.div;
        EXPECT_EQ(d.lengthLeft(), c.length) << c.mul << "/" << c.div;
        EXPECT_EQ(d.lengthRight(), c.length) << c.mul << "/" << c.div;
    }
}

TEST(Delay, WithoutBuffersNothingHappens) {
    CDelay d;
    // The delay is neither enabled nor given buffers, so the 0.125 put into the output must come
    // back untouched.
    std::vector<float> in = noise(512);
    StereoRun out = runEffect(d, in, in, 512, 0.125f);
    for (float v : out.outL) ASSERT_EQ(v, 0.125f);
}

TEST(Delay, SharedBuffersAreUsedAndKept) {
    // Declared outside the inner block so that they outlive the delay and can be read after its
    // destructor has run.
    std::vector<float> left(CDelay::kBufferFrames, 0.0f), right(CDelay::kBufferFrames, 0.0f);
    {
        CDelay d;
        // Handed over before the delay is enabled, and the pointer check below shows that enabling
        // keeps them in place.
        d.setSharedBuffers(left.data(), right.data());
        d.setDry(0.0f);
        d.setWet(1.0f);
        d.setEnabled(1);
        EXPECT_EQ(d.bufferL, left.data());
        StereoRun out = runEffect(d, impulse(23000), impulse(23000));
        EXPECT_EQ(echoes(out.outL)[0].first, 22050);
    }
    // Still the caller's after the delay is gone, holding what it wrote.
    EXPECT_EQ(left[0], 0.25f);
}

TEST(Delay, SwitchingOffKeepsTheLines) {
    CDelay d;
    wetOnly(d).setSync(0);
    d.setDelayTimeLeft(10.0f);
    std::vector<float> zero(1000, 0.0f);
    runEffect(d, impulse(100), std::vector<float>(100, 0.0f));
    // Neither call may clear the line or move its position. The impulse is then 100 samples old,
    // so its echo is due 341 samples into the next run.
    d.setEnabled(0);
    d.setEnabled(1);
    StereoRun out = runEffect(d, zero, zero);
    auto l = echoes(out.outL);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0].first, 441 - 100);
}

// The line written out sample by sample: the effect must give these samples
// bit for bit, whatever the lengths (a few samples or many, each side its
// own), the cross feedback and the block size.
TEST(Delay, MatchesTheLoopWrittenOut) {
    struct Case {
        float msL, msR, cross, fb;
        int block;
    };
    // At 44.1 kHz: 1 and 3 samples, 5 and 4, 7 and 1; 100 ms and 37 ms.
    const Case cases[] = {{0.0227f, 0.069f, 0.3f, 0.7f, 77},
                          {0.1134f, 0.0908f, 0.0f, 0.9f, 1024},
                          {0.16f, 0.0227f, 1.0f, 0.5f, 5},
                          {100.0f, 37.0f, 0.25f, 0.8f, 333}};
    for (const Case& cs : cases) {
        CDelay d;
        d.setSync(0);
        d.setDelayTimeLeft(cs.msL);
        d.setDelayTimeRight(cs.msR);
        d.setCross(cs.cross);
        d.setFeedback(cs.fb);
        d.setEnabled(1);
        const int n = 20000;
        const std::vector<float> l = noise(n, 0.5f, 5), r = noise(n, 0.5f, 6);
        const StereoRun out = runEffect(d, l, r, cs.block, 0.125f);

        // The lengths are taken from the effect itself, so this test is about the sample loop and
        // not about the conversion from milliseconds.
        const int dL = d.lengthLeft(), dR = d.lengthRight();
        std::vector<float> lineL(dL, 0.0f), lineR(dR, 0.0f);
        int pl = 0, pr = 0;
        const float c = cs.cross, fb = cs.fb;
        for (int i = 0; i < n; ++i) {
            // Both old samples are read before either line is written, because each side feeds the
            // other with the value from before this step.
            const float oldL = lineL[pl], oldR = lineR[pr];
            // The sides differ on purpose in the formula: the left input enters in full whatever
            // the cross, while the right input is scaled by 1 - c and vanishes at full cross.
            const float wl = fb * (c * oldR + l[i] + (1.0f - c) * oldL);
            const float wr = fb * ((oldR + r[i]) * (1.0f - c) + c * oldL);
            // Values under 1e-10 become exact zeros, so a decaying line ends in silence instead of
            // running down into denormals.
            lineL[pl] = std::fabs(wl) < 1e-10f ? 0.0f : wl;
            lineR[pr] = std::fabs(wr) < 1e-10f ? 0.0f : wr;
            pl = (pl + 1) % dL;
            pr = (pr + 1) % dR;
            // 1.0 and 0.5 are the default dry and wet levels. The comparison is exact, so the
            // order of the float operations counts: regrouping them can change the last bit.
            ASSERT_EQ(out.outL[i], 0.125f + (1.0f * l[i] + 0.5f * oldL)) << cs.msL << " ms, sample " << i;
            ASSERT_EQ(out.outR[i], 0.125f + (1.0f * r[i] + 0.5f * oldR)) << cs.msR << " ms, sample " << i;
        }
    }
}
