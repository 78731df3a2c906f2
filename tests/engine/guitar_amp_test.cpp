/*
 * Drives the guitar amp with synthetic signals and checks what comes out, in level, spectrum or
 * exact sample values. Tests that run audio mostly follow one path: configure a fresh amp, feed it
 * a sine, noise or silence through runEffect, then measure the left output with toneOf or
 * splitSpectrum. Parameters are set before the run, and spectral readings come from the later part
 * of the output, after the start-up transient. The remaining checks cover construction, parameter
 * storage and the gate directly on the amp or on a bare model.
 */
#include "engine/guitar_amp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "signal_measure.h"

namespace {

constexpr double kAmpRate = 44100.0;

// Level in dB of a tone through one model with one parameter set.
double toneLevelDb(int model, int param, float value, double hz, double level = 0.01) {
    // A new amp per call keeps filter state and settings of one measurement out of the next.
    CGuitarAmp amp;
    amp.setChannel(model);
    if (model > 0) amp.setModelParam(model, 0, 0.0f);  // drive down: the linear region
    amp.setModelParam(model, param, value);
    std::vector<float> in = sineWave(44100, hz, kAmpRate, level);
    StereoRun out = runEffect(amp, in, in);
    // Dividing by the input tone makes the result a gain, so 0 dB means unchanged whatever level
    // was passed in. The first half second is left out of both readings.
    return dbOf(std::abs(toneOf(out.outL, hz, kAmpRate, 22050, 22050)) / std::abs(toneOf(in, hz, kAmpRate, 22050, 22050)));
}

struct SpectrumSplit {
    double harmonic = 0, other = 0;
};

// Energy near the multiples of f0 against everything else above 20 Hz.
SpectrumSplit splitSpectrum(const std::vector<float>& v, double f0) {
    // The last 16384 samples are analysed, so v must hold at least that many or the unsigned start
    // offset wraps around.
    const size_t len = 16384;
    std::vector<double> p = powerSpectrum(v, v.size() - len, len);
    SpectrumSplit s;
    const double binHz = kAmpRate / len;
    // Starting at bin 7 instead of 0 keeps a DC offset out of both sums.
    for (size_t i = static_cast<size_t>(20.0 / binHz); i < p.size(); ++i) {
        const double f = i * binHz;
        const double nearest = std::round(f / f0) * f0;
        // One bin is about 2.69 Hz, so a harmonic owns roughly 27 Hz on either side to take in
        // window leakage. Bins below f0 / 2 round to multiple 0 and count as other. The
        // fundamental itself counts as harmonic.
        if (nearest > 0 && std::fabs(f - nearest) <= 10 * binHz)
            s.harmonic += p[i];
        else
            s.other += p[i];
    }
    return s;
}

}  // namespace

TEST(GuitarAmp, Construction) {
    CGuitarAmp amp;
    EXPECT_EQ(amp.name, "Guitar Amp");
    EXPECT_EQ(amp.getChannel(), 0);
    EXPECT_EQ(amp.getGateThreshold(), 0.0f);
    EXPECT_EQ(ampModelParameterCount(amp.models[0]), 4);
    EXPECT_EQ(ampModelParameterCount(amp.models[1]), 5);
    EXPECT_EQ(ampModelParameterCount(amp.models[2]), 6);
    EXPECT_EQ(ampModelCreate(3), nullptr);
    EXPECT_EQ(ampModelCreate(-1), nullptr);
}

TEST(GuitarAmp, GateSilencesQuietSamplesAlsoInTheCallersInput) {
    CGuitarAmp amp;
    amp.setGateThreshold(0.01f);
    // The values straddle the threshold: 0.0099 is muted while exactly 0.01 passes. Left and right
    // are gated separately, as the first pair shows: 0.005 becomes zero while 0.02 survives.
    std::vector<float> l = {0.005f, -0.009f, 0.01f, -0.02f, 0.5f, 0.0099f}, r = {0.02f, 0.001f, -0.3f, 0, 0, -0.011f};
    std::vector<float> outL(6), outR(6);
    amp.process(l.data(), r.data(), outL.data(), outR.data(), 6);
    EXPECT_EQ(l, (std::vector<float>{0.0f, 0.0f, 0.01f, -0.02f, 0.5f, 0.0f}));
    EXPECT_EQ(r, (std::vector<float>{0.02f, 0.0f, -0.3f, 0, 0, -0.011f}));
}

TEST(GuitarAmp, ChannelPicksTheModelAndEachKeepsItsParameters) {
    std::vector<float> in = sineWave(4096, 220.0, kAmpRate, 0.3);
    std::vector<std::vector<float>> outs;
    CGuitarAmp amp;
    // Set while channel 0 is still selected: a parameter goes to the model named, not to the
    // active one.
    amp.setModelParam(1, 0, 0.9f);
    for (int ch = 0; ch < 3; ++ch) {
        amp.setChannel(ch);
        outs.push_back(runEffect(amp, in, in).outL);
    }
    EXPECT_NE(outs[0], outs[1]);
    EXPECT_NE(outs[1], outs[2]);
    EXPECT_FLOAT_EQ(amp.getModelParam(1, 0), 0.9f);
    EXPECT_FLOAT_EQ(amp.getModelParam(2, 0), 0.5f);
    // No model sits behind channel 3, so the amp must leave the output buffers unwritten and the
    // 0.25 they were filled with has to survive.
    amp.setChannel(3);
    StereoRun untouched = runEffect(amp, in, in, 1024, 0.25f);
    for (float v : untouched.outL) ASSERT_EQ(v, 0.25f);
}

TEST(GuitarAmp, KitParametersAreClampedAndIndexed) {
    AmpModel* m = ampModelCreate(2);
    ampModelSetParameter(m, 0, 1.5f);
    EXPECT_EQ(ampModelGetParameter(m, 0), 1.0f);
    ampModelSetParameter(m, 1, -0.5f);
    EXPECT_EQ(ampModelGetParameter(m, 1), 0.0f);
    // Model 2 has six parameters, so 6 is the first index past the end: the write is ignored and
    // the read gives 0.
    ampModelSetParameter(m, 6, 0.3f);
    EXPECT_EQ(ampModelGetParameter(m, 6), 0.0f);
    EXPECT_EQ(ampModelGetParameter(m, -1), 0.0f);
    ampModelDestroy(m);
    ampModelDestroy(nullptr);
}

TEST(GuitarAmp, ToneControlsDoWhatTheirNamesSay) {
    struct Case {
        int model, param;
        // The sign gives the direction: 12 demands a rise of more than 12 dB, -12 a drop of more
        // than 12 dB, as for the crunch control that removes treble when turned up.
        double hz, minDbChange;  // level at 1 minus level at 0
    };
    const Case cases[] = {
        {0, 0, 80, 12},   {0, 1, 800, 12},   {0, 2, 6000, 12},  {0, 3, 1000, 30},               // clean
        {1, 1, 80, 12},   {1, 2, 6000, 12},  {1, 3, 6000, -12}, {1, 4, 1000, 30},               // crunch
        {2, 1, 80, 12},   {2, 2, 650, 12},   {2, 3, 6000, 12},  {2, 4, 8000, 6}, {2, 5, 1000, 30},  // dirty
    };
    for (const Case& c : cases) {
        const double change = toneLevelDb(c.model, c.param, 1.0f, c.hz) - toneLevelDb(c.model, c.param, 0.0f, c.hz);
        if (c.minDbChange > 0) {
            EXPECT_GT(change, c.minDbChange) << "model " << c.model << " parameter " << c.param;
        } else {
            EXPECT_LT(change, c.minDbChange) << "model " << c.model << " parameter " << c.param;
        }
    }
}

TEST(GuitarAmp, DriveAddsHarmonics) {
    for (int model : {1, 2}) {
        double distortion[2];
        for (int d = 0; d < 2; ++d) {
            CGuitarAmp amp;
            amp.setChannel(model);
            amp.setModelParam(model, 0, float(d));
            std::vector<float> in = sineWave(44100, 200.0, kAmpRate, 0.05);
            StereoRun out = runEffect(amp, in, in);
            SpectrumSplit s = splitSpectrum(out.outL, 200.0);
            // std::norm is the squared magnitude, so distortion is a power ratio: 0.01 is -20 dB
            // against the fundamental, 0.03 about -15 dB.
            const double fundamental = std::norm(toneOf(out.outL, 200.0, kAmpRate, 22050, 22050));
            double harmonics = 0;
            for (int k = 2; k <= 9; ++k) harmonics += std::norm(toneOf(out.outL, 200.0 * k, kAmpRate, 22050, 22050));
            distortion[d] = harmonics / fundamental;
            // Guards against counting noise or hum as distortion: energy off the 200 Hz multiples
            // must stay 40 dB below the rest.
            EXPECT_LT(s.other, s.harmonic * 1e-4);
        }
        EXPECT_LT(distortion[0], 0.01) << model;
        EXPECT_GT(distortion[1], 0.03) << model;
    }
}

// A 5 kHz sine at full drive: its harmonics above 22 kHz must not fold back
// into the audible band.
TEST(GuitarAmp, FullDriveDoesNotAlias) {
    for (int model : {1, 2}) {
        CGuitarAmp amp;
        amp.setChannel(model);
        amp.setModelParam(model, 0, 1.0f);
        amp.setModelParam(model, model == 1 ? 3 : 4, model == 1 ? 0.0f : 1.0f);  // top cut open, presence up
        std::vector<float> in = sineWave(32768, 5000.0, kAmpRate, 0.5);
        StereoRun out = runEffect(amp, in, in);
        // Folded products show up because they miss the multiples of 5 kHz: a 25 kHz harmonic
        // would land at 44.1 - 25 = 19.1 kHz, 900 Hz from the nearest one, and count as other.
        SpectrumSplit s = splitSpectrum(out.outL, 5000.0);
        EXPECT_LT(10 * std::log10(s.other / s.harmonic), -60.0) << "model " << model;
    }
    // The same measure sees the folding of a plain clipper at the base rate.
    std::vector<float> naive = sineWave(32768, 5000.0, kAmpRate, 0.5);
    // Peaks reach tanh at 100, giving nearly a square wave. This proves the measure can fail, so a
    // pass above means something.
    for (float& v : naive) v = std::tanh(200.0f * v);
    SpectrumSplit s = splitSpectrum(naive, 5000.0);
    EXPECT_GT(10 * std::log10(s.other / s.harmonic), -30.0);
}

// A stepped sweep at full drive: the energy outside each tone's harmonics
// against the energy in them, worst tone and whole sweep, in dB. Bounds are
// the figures of the plain 8x oversampled model with exact square roots and
// divisions, plus half a dB.
TEST(GuitarAmp, SweepAliasingStaysWhereItWas) {
    struct Case {
        int model;
        double worstDb, sweepDb;
    };
    const Case cases[] = {{1, -56.55, -67.61}, {2, -46.24, -64.56}};
    for (const Case& c : cases) {
        // Worst starts far below any expected ratio so that the first tone replaces it.
        double worst = -400.0, other = 0.0, harmonic = 0.0;
        for (double hz : {1000.0, 2500.0, 4000.0, 5500.0, 7000.0, 8500.0, 10000.0, 12500.0, 15000.0}) {
            CGuitarAmp amp;
            amp.setChannel(c.model);
            amp.setModelParam(c.model, 0, 1.0f);
            amp.setModelParam(c.model, c.model == 1 ? 3 : 4, c.model == 1 ? 0.0f : 1.0f);
            std::vector<float> in = sineWave(32768, hz, kAmpRate, 0.5);
            StereoRun out = runEffect(amp, in, in);
            SpectrumSplit s = splitSpectrum(out.outL, hz);
            worst = std::max(worst, 10 * std::log10(s.other / s.harmonic));
            // Energies are summed before the ratio is taken, so loud tones weigh more than in an
            // average of dB values.
            other += s.other;
            harmonic += s.harmonic;
        }
        const double sweep = 10 * std::log10(other / harmonic);
        std::printf("model %d: worst tone %.2f dB, sweep %.2f dB\n", c.model, worst, sweep);
        // Lower is better; model 1, for example, must keep its worst tone below -56.05 dB.
        EXPECT_LT(worst, c.worstDb + 0.5) << c.model;
        EXPECT_LT(sweep, c.sweepDb + 0.5) << c.model;
    }
}

TEST(GuitarAmp, SilenceStaysSilent) {
    for (int model = 0; model < 3; ++model) {
        CGuitarAmp amp;
        amp.setChannel(model);
        std::vector<float> zero(3000, 0.0f);
        // Buffers start at 1.0, so a zero afterwards shows that the amp really wrote it, including
        // the short last block of 952 samples.
        StereoRun out = runEffect(amp, zero, zero, 1024, 1.0f);
        for (float v : out.outL) ASSERT_EQ(v, 0.0f) << model;
    }
}

TEST(GuitarAmp, SampleRateRetunesTheModels) {
    double level[2];
    int i = 0;
    for (float rate : {44100.0f, 96000.0f}) {
        CGuitarAmp amp;
        amp.setSampleRate(rate);
        // The input amplitude is the same at both rates, so the output levels can be compared
        // directly.
        std::vector<float> in = sineWave(96000, 1000.0, rate, 0.01);
        StereoRun out = runEffect(amp, in, in);
        level[i++] = std::abs(toneOf(out.outL, 1000.0, rate, 48000, 48000));
    }
    EXPECT_NEAR(dbOf(level[1] / level[0]), 0.0, 0.5);
}

TEST(GuitarAmp, OddBlockSizesMatchOneLongBlock) {
    std::vector<float> in = noise(3000, 0.3f);
    CGuitarAmp a, b;
    a.setChannel(2);
    b.setChannel(2);
    StereoRun whole = runEffect(a, in, in, 3000);
    // 3000 is 38 blocks of 77 plus one of 74, so state must carry over block edges that fall at
    // uneven places. Separate amps keep the first run's state out of the second.
    StereoRun pieces = runEffect(b, in, in, 77);
    for (size_t k = 0; k < in.size(); ++k) ASSERT_NEAR(whole.outL[k], pieces.outL[k], 1e-6) << k;
}
