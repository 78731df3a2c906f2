/*
 * Measures the stereo EQ band against a reference worked out separately: its impulse response is
 * turned into decibels at chosen frequencies and compared with the cookbook formulas in double
 * precision. Signals pass through runEffect, while settings, coefficients and filter states are
 * read straight from the band. The other tests pin exact behaviour, such as bit-equal
 * pass-through, clamping, decay to true zero and output that does not depend on the public
 * coefficient fields.
 */
#include "engine/eq_band.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "signal_measure.h"

namespace {

constexpr double kRate = 44100.0;

// The cookbook's response in double precision, from its own formulas.
double cookbookDb(int type, double f0, double gainDb, double q, double f) {
    // The divisor is 40, not 20, because a peak applies A twice: 12 dB gives A of about 1.995, and
    // at f0 the response is A * A, about 3.98, which is 12 dB again. Only the two shelves use s.
    const double A = std::pow(10.0, gainDb / 40.0), w0 = 2 * kTestPi * f0 / kRate;
    const double cs = std::cos(w0), al = std::sin(w0) / (2 * q), s = 2 * std::sqrt(A) * al;
    double b[3] = {}, a[3] = {};
    switch (type) {
    case 0:
        b[0] = A * ((A + 1) - (A - 1) * cs + s), b[1] = 2 * A * ((A - 1) - (A + 1) * cs),
        b[2] = A * ((A + 1) - (A - 1) * cs - s);
        a[0] = (A + 1) + (A - 1) * cs + s, a[1] = -2 * ((A - 1) + (A + 1) * cs), a[2] = (A + 1) + (A - 1) * cs - s;
        break;
    case 1:
        b[0] = 1 + al * A, b[1] = -2 * cs, b[2] = 1 - al * A, a[0] = 1 + al / A, a[1] = -2 * cs, a[2] = 1 - al / A;
        break;
    case 2:
        b[0] = A * ((A + 1) + (A - 1) * cs + s), b[1] = -2 * A * ((A - 1) + (A + 1) * cs),
        b[2] = A * ((A + 1) + (A - 1) * cs - s);
        a[0] = (A + 1) - (A - 1) * cs + s, a[1] = 2 * ((A - 1) - (A + 1) * cs), a[2] = (A + 1) - (A - 1) * cs - s;
        break;
    case 3: b[0] = (1 - cs) / 2, b[1] = 1 - cs, b[2] = (1 - cs) / 2; break;
    case 4: b[0] = (1 + cs) / 2, b[1] = -(1 + cs), b[2] = (1 + cs) / 2; break;
    case 5: b[0] = al, b[1] = 0, b[2] = -al; break;
    // Type 6, the notch, lands here. These coefficients put both zeros on the unit circle at f0,
    // so the response there is zero.
    default: b[0] = 1, b[1] = -2 * cs, b[2] = 1; break;
    }
    // Types 3 to 6 share a denominator without A, so gainDb has no effect on them. Nothing is
    // divided by a[0], since a common scale cancels in the ratio below.
    if (type >= 3) a[0] = 1 + al, a[1] = -2 * cs, a[2] = 1 - al;
    const std::complex<double> z1 = std::polar(1.0, -2 * kTestPi * f / kRate), z2 = z1 * z1;
    return dbOf(std::abs((b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)));
}

// The band's measured response at f, from its impulse response.
double measuredDb(const std::vector<float>& h, double f) {
    std::complex<double> acc = 0;
    // Sums the Fourier series at exactly f, so f need not fall on an FFT bin. The response must
    // have died away within h, or the missing tail shows up as an error.
    for (size_t n = 0; n < h.size(); ++n) acc += double(h[n]) * std::polar(1.0, -2 * kTestPi * f * double(n) / kRate);
    return dbOf(std::abs(acc));
}

std::vector<float> impulseResponse(CEqBand& band, int n) {
    // The right channel gets an impulse of height 0.5. The filter is linear, so its output must
    // stay half the left's; state leaking between the channels would break that.
    std::vector<float> l = impulse(n), r = impulse(n, 0.5f);
    StereoRun out = runEffect(band, l, r, 512);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out.outR[i], 0.5f * out.outL[i], 1e-9) << "channels differ at " << i;
    return out.outL;
}

}  // namespace

TEST(EqBand, Defaults) {
    CEqBand band(CEqBand::Peaking);
    EXPECT_EQ(band.getType(), 1);
    EXPECT_EQ(band.getFrequency(), 4000.0f);
    EXPECT_EQ(band.getGain(), 0.0f);
    EXPECT_EQ(band.getQ(), 0.1f);
    EXPECT_EQ(band.power, 1);
    for (int32_t d : band.ownerData) EXPECT_EQ(d, -1);
}

TEST(EqBand, PeakingAtZeroGainIsTheIdentity) {
    for (float q : {0.1f, 1.0f, 12.0f}) {
        CEqBand band(CEqBand::Peaking);
        band.setQ(q);
        band.setFrequency(1234.0f);
        std::vector<float> in = noise(3000);
        StereoRun out = runEffect(band, in, in, 256);
        // At 0 dB A is 1, so the cookbook's numerator and denominator are the same at any q. The
        // comparison is exact, so even a rounding residue fails.
        for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out.outL[i], in[i]) << "q " << q << " sample " << i;
    }
}

TEST(EqBand, ResponseFollowsTheCookbook) {
    struct Case {
        int type;
        float f0, gain, q;
        double atCornerDb;  // the response the type has at its own frequency
    };
    // The corner values do not come from cookbookDb, so a mistake shared by the band and the
    // reference still shows. A shelf reaches half its gain in dB at its corner (12 gives 6), and a
    // low or high pass reaches 20 log10(q), so q = 2 gives 6.02.
    const Case cases[] = {
        {CEqBand::LowShelf, 100, 12, 0.707f, 6.0},   {CEqBand::Peaking, 1000, 12, 1.0f, 12.0},
        {CEqBand::Peaking, 2000, -9, 4.0f, -9.0},    {CEqBand::HighShelf, 10000, -9, 0.707f, -4.5},
        {CEqBand::LowPass, 1000, 0, 0.7071f, -3.01}, {CEqBand::HighPass, 1000, 0, 2.0f, 6.02},
        {CEqBand::BandPass, 2000, 0, 4.0f, 0.0},
    };
    for (const Case& c : cases) {
        CEqBand band(c.type);
        band.setFrequency(c.f0);
        band.setGain(c.gain);
        band.setQ(c.q);
        // The slowest case, the 100 Hz shelf, fades by about 0.7% a sample, so nothing measurable
        // is left after 16384 samples.
        std::vector<float> h = impulseResponse(band, 16384);
        EXPECT_NEAR(measuredDb(h, c.f0), c.atCornerDb, 0.05) << "type " << c.type;
        for (double f : {20.0, 60.0, 200.0, 700.0, 1500.0, 3000.0, 6000.0, 12000.0, 19000.0})
            EXPECT_NEAR(measuredDb(h, f), cookbookDb(c.type, c.f0, c.gain, c.q, f), 0.05)
                << "type " << c.type << " at " << f << " Hz";
    }
}

TEST(EqBand, NotchRemovesItsFrequency) {
    CEqBand band(CEqBand::Notch);
    band.setFrequency(3000.0f);
    band.setQ(1.0f);
    std::vector<float> in = sineWave(44100, 3000.0, kRate);
    StereoRun out = runEffect(band, in, in);
    EXPECT_LT(dbOf(rmsOf(out.outL, 22050) / rmsOf(in, 22050)), -60.0);
    std::vector<float> other = sineWave(44100, 300.0, kRate);
    out = runEffect(band, other, other);
    // The band must leave distant frequencies nearly alone: a decade below the notch the reference
    // is only about -0.04 dB.
    EXPECT_NEAR(dbOf(rmsOf(out.outL, 22050) / rmsOf(other, 22050)), cookbookDb(6, 3000, 0, 1, 300), 0.05);
}

TEST(EqBand, SettersClampFrequencyAndQ) {
    CEqBand band(CEqBand::Peaking);
    band.setFrequency(10.0f);
    EXPECT_EQ(band.getFrequency(), 20.0f);
    band.setFrequency(30000.0f);
    EXPECT_EQ(band.getFrequency(), 20000.0f);
    band.setQ(20.0f);
    EXPECT_EQ(band.getQ(), 12.0f);
    band.setQ(0.01f);
    EXPECT_EQ(band.getQ(), 0.1f);
    band.setGain(-40.0f);  // not clamped
    EXPECT_EQ(band.getGain(), -40.0f);
}

TEST(EqBand, SampleRateMovesTheCorner) {
    CEqBand band(CEqBand::LowPass);
    band.setFrequency(1000.0f);
    band.setQ(0.7071f);
    // Read before the rate changes and with no block processed in between, so setSampleRate itself
    // has to refresh b0. The corner angle drops from about 0.142 to 0.065 radians, and (1 - cos) /
    // 2 from about 0.0051 to 0.0011.
    const float b0At44 = band.b0;
    band.setSampleRate(96000.0f);
    EXPECT_LT(band.b0, b0At44);  // the same corner is lower relative to the rate
}

TEST(EqBand, UnknownTypePassesTheSignal) {
    CEqBand band(9);
    std::vector<float> in = noise(500);
    StereoRun out = runEffect(band, in, in);
    EXPECT_EQ(out.outL, in);
}

TEST(EqBand, SilenceEndsInExactZeros) {
    CEqBand band(CEqBand::LowPass);
    band.setFrequency(100.0f);
    band.setQ(8.0f);
    std::vector<float> loud = sineWave(1024, 100.0, kRate, 0.9);
    runEffect(band, loud, loud);
    EXPECT_NE(band.yL1, 0.0f);
    std::vector<float> silence(1024, 0.0f);
    StereoRun out;
    // At 100 Hz and q = 8 the ringing fades by only about 0.09% a sample, hence the 409600 samples
    // of silence. The states must then be exactly zero, not merely tiny.
    for (int i = 0; i < 400; ++i) out = runEffect(band, silence, silence);
    EXPECT_EQ(band.yL1, 0.0f);
    EXPECT_EQ(band.yL2, 0.0f);
    EXPECT_EQ(band.yR1, 0.0f);
    EXPECT_EQ(band.yR2, 0.0f);
    EXPECT_EQ(out.outL.back(), 0.0f);
}

TEST(EqBand, InPlaceMatchesSeparateBuffers) {
    CEqBand a(CEqBand::HighShelf), b(CEqBand::HighShelf);
    a.setGain(6.0f);
    b.setGain(6.0f);
    std::vector<float> l = noise(777, 0.5f, 3), r = noise(777, 0.5f, 4);
    // Has to run before the loop, which overwrites l and r with b's output. The last of b's blocks
    // is a short one of 77 samples.
    StereoRun separate = runEffect(a, l, r, 100);
    for (size_t at = 0; at < l.size(); at += 100) {
        int n = static_cast<int>(std::min<size_t>(100, l.size() - at));
        b.process(l.data() + at, r.data() + at, l.data() + at, r.data() + at, n);
    }
    EXPECT_EQ(separate.outL, l);
    EXPECT_EQ(separate.outR, r);
}

TEST(EqBand, TheFilterComputesItsOwnWholeSetFromTheParameters) {
    // The filter never reads the fields another thread's setter writes: a
    // half-written b0..a2 (here garbage) changes nothing it outputs, and a
    // setter's change reaches the next block as one whole set.
    CEqBand a(CEqBand::Peaking), b(CEqBand::Peaking);
    a.setGain(9.0f);
    b.setGain(9.0f);
    std::vector<float> l = noise(512, 0.5f, 5), r = noise(512, 0.5f, 6);
    StereoRun clean = runEffect(a, l, r, 256);
    b.b0 = 1e30f;
    b.a1 = -7.0f;
    StereoRun torn = runEffect(b, l, r, 256);
    EXPECT_EQ(clean.outL, torn.outL);
    b.setGain(-9.0f);
    a.setGain(-9.0f);
    // Both bands have filtered the same 512 samples, so their states agree and the second runs can
    // be compared exactly too.
    EXPECT_EQ(runEffect(a, l, r, 256).outL, runEffect(b, l, r, 256).outL);
}
