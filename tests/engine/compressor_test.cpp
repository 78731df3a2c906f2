#include "engine/compressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "signal_measure.h"

namespace {

// A quadrature pair: left^2 + right^2 is the same at every sample, so the
// detector sees a perfectly steady level of 20 log10(amp) dB.
StereoRun steadyLevel(CCompressor& c, double levelDb, int n, std::vector<float>* inL = nullptr) {
    const double amp = std::pow(10.0, levelDb / 20.0);
    std::vector<float> l = sineWave(n, 441.0, 44100.0, amp), r = sineWave(n, 441.0, 44100.0, amp, kTestPi / 2);
    if (inL) *inL = l;
    return runEffect(c, l, r, 1024, 7.0f);
}

double gainDbAtEnd(const StereoRun& out, const std::vector<float>& in) {
    const size_t n = in.size();
    return dbOf(rmsOf(out.outL, n - 4410, n) / rmsOf(in, n - 4410, n));
}

}  // namespace

TEST(Compressor, Defaults) {
    CCompressor c;
    EXPECT_EQ(c.name, "Compressor");
    EXPECT_DOUBLE_EQ(c.getThreshold(), -20.0);
    EXPECT_DOUBLE_EQ(c.getRatio(), 0.3);
    EXPECT_DOUBLE_EQ(c.getAttack(), 10.0);
    EXPECT_DOUBLE_EQ(c.getRelease(), 100.0);
    EXPECT_DOUBLE_EQ(c.getGain(), 6.0);
    EXPECT_DOUBLE_EQ(c.detector->getWindow(), 5.0);
    EXPECT_DOUBLE_EQ(c.detector->attack.coefficient, std::exp(-1000.0 / (10.0 * 44100.0)));
    c.setSampleRate(48000.0f);
    EXPECT_DOUBLE_EQ(c.detector->release.coefficient, std::exp(-1000.0 / (100.0 * 48000.0)));
    EXPECT_DOUBLE_EQ(c.detector->window.coefficient, std::exp(-1000.0 / (5.0 * 48000.0)));
}

TEST(Compressor, FourToOneTwelveDbOverReducesByNine) {
    CCompressor c;
    c.setRatio(0.25f);
    std::vector<float> in;
    StereoRun out = steadyLevel(c, -8.0, 44100, &in);
    EXPECT_NEAR(gainDbAtEnd(out, in), -9.0 + 6.0, 0.01);
}

TEST(Compressor, GainTable) {
    struct Case {
        double levelDb;
        float slope;
        double expectedDb;  // including the 6 dB make-up
    };
    const Case cases[] = {
        {-40.0, 0.3f, 6.0},              // well below the threshold: make-up only
        {0.0, 1.0f, 6.0},                // 1:1 never reduces
        {-10.0, 0.5f, -5.0 + 6.0},       // 2:1, 10 dB over
        {-20.0, 0.25f, 6.0},             // at the threshold
    };
    for (const Case& k : cases) {
        CCompressor c;
        c.setRatio(k.slope);
        std::vector<float> in;
        StereoRun out = steadyLevel(c, k.levelDb, 44100, &in);
        EXPECT_NEAR(gainDbAtEnd(out, in), k.expectedDb, 0.02) << k.levelDb << " dB at slope " << k.slope;
    }
}

TEST(Compressor, BothChannelsGetTheSameGain) {
    CCompressor c;
    std::vector<float> l = sineWave(20000, 300.0, 44100.0, 0.9), r = sineWave(20000, 5000.0, 44100.0, 0.01);
    StereoRun out = runEffect(c, l, r);
    for (size_t i = 100; i < l.size(); i += 37) {
        if (std::fabs(l[i]) < 0.1f || std::fabs(r[i]) < 0.001f) continue;
        ASSERT_NEAR(out.outL[i] / l[i], out.outR[i] / r[i], 1e-4) << i;
    }
}

TEST(Compressor, AttackAndReleaseFollowTheirTimes) {
    CCompressor c;
    c.setRatio(0.25f);
    c.setAttack(1.0f);
    c.setRelease(500.0f);
    std::vector<float> in;
    steadyLevel(c, 0.0, 4410, &in);  // 100 ms loud: fully attacked after 1 ms
    const double attacked = c.detector->envDb;
    EXPECT_NEAR(attacked, 20.0, 0.1);
    steadyLevel(c, -60.0, 22050);  // 500 ms quiet: one release time constant
    EXPECT_NEAR(c.detector->envDb / attacked, std::exp(-1.0), 0.02);
}

// The detector's four steps written out one sample at a time: its gains
// must be these bit for bit, in pieces of any length (odd ones end with a
// lone sample).
TEST(Compressor, DetectorMatchesTheStepsWrittenOut) {
    CRmsCompDetector d(3.0, 80.0, 44100.0);
    d.setThreshold(-18.0);
    d.setRatio(0.25);
    d.setWindow(2.0);
    d.reset();
    const int n = 20000;
    std::vector<float> l = noise(n, 1.0f, 11), r = noise(n, 1.0f, 12);
    for (int i = 0; i < n; ++i) {
        const float swell = (i / 2500) % 2 ? 0.9f : 0.02f;  // loud and quiet stretches: attack and release
        l[i] *= swell;
        r[i] *= swell;
    }
    std::vector<double> got(n);
    const int pieces[] = {64, 1, 63, 7, 2, 33};
    for (int at = 0, k = 0; at < n; ++k) {
        const int len = std::min(pieces[k % 6], n - at);
        d.gains(l.data() + at, r.data() + at, got.data() + at, len);
        at += len;
    }
    const double c = CCompDetector::kDcOffset;
    const double windowC = std::exp(-1000.0 / (2.0 * 44100.0));
    const double attackC = std::exp(-1000.0 / (3.0 * 44100.0)), releaseC = std::exp(-1000.0 / (80.0 * 44100.0));
    double ms = c, env = c;
    for (int i = 0; i < n; ++i) {
        const double sq = double(l[i]) * l[i] + double(r[i]) * r[i] + c;
        ms = sq + windowC * (ms - sq);
        double over = 6.020599913279624 * fastLog2(std::sqrt(ms) + c) - -18.0;
        over = (over > 0.0 ? over : 0.0) + c;
        env = over + (over > env ? attackC : releaseC) * (env - over);
        const double want = fastExp2((env - c) * (0.25 - 1.0) * 0.16609640474436813);
        ASSERT_EQ(got[i], want) << i;
    }
}
