// The synth voice's output, bit for bit: a checksum over every sample of a
// few overlapping notes for settings that reach each path of the render
// (feedback, phase modulation held, ramped and at zero, cutoff still and
// ramping, each filter tap, distortion, width and inversion, detune, pitch
// moving mid-note, steps longer than the render's chunk, the release and its
// tail). The values were recorded from the plain per-sample render; a faster
// render must give the same bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "instruments/synth_math.h"
#include "synth_rig.h"

namespace {

uint64_t goldenFnv(uint64_t h, const std::vector<float>& v) {
    for (float x : v) {
        uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        for (int k = 0; k < 4; ++k) {
            h ^= (b >> (8 * k)) & 0xFFu;
            h *= 0x100000001B3ull;
        }
    }
    return h;
}

struct GoldenCase {
    const char* what;
    double rate;
    int block;
    void (*setUp)(SynthRig&, CSynthSound&);
    uint64_t checksum;
};

// Three notes of one sound that start, overlap and end at different
// samples (their control steps never line up), then the releases and tails
// until every voice is free.
uint64_t goldenRun(const GoldenCase& c, int* soundingAtEnd) {
    SynthRig rig(c.rate, c.block);
    CSynthSound* s = rig.addSynth();
    c.setUp(rig, *s);
    uint64_t h = 0xCBF29CE484222325ull;
    auto play = [&](int n) {
        const Stereo out = rig.render(n);
        h = goldenFnv(h, out.l);
        h = goldenFnv(h, out.r);
    };
    rig.noteOn(60, 100);
    play(3001);
    rig.noteOn(67, 81);
    play(2503);
    rig.noteOn(64, 117);
    play(4019);
    rig.noteOff(60);
    play(2999);
    rig.noteOff(67);
    play(1201);
    rig.noteOff(64);
    play(static_cast<int>(c.rate * 0.08));
    *soundingAtEnd = rig.pool.soundingCount();
    return h;
}

const GoldenCase kGoldenCases[] = {
    {"default sound", 44100.0, 100, [](SynthRig&, CSynthSound&) {}, 0x560e49690343df21ull},
    {"phase modulation, detune, width, rings", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) {
         s.phaseMod = 0.5f, s.detune = 0.4f, s.width = 0.6f, s.coarse2 = 7.0f, s.pmMul = 3;
         s.modRing = 0.3f, s.oscRing = 0.7f, s.phase = 0.25f, s.phase2 = 0.1f;
     },
     0x8b9bb68b9704158full},
    {"feedback on both oscillators", 44100.0, 37,
     [](SynthRig&, CSynthSound& s) { s.feed1 = 0.5f, s.feed2 = 0.3f, s.phaseMod = 0.3f, s.detune = 0.2f; },
     0x75e3022c6d727a99ull},
    {"band pass, cutoff ramping through an envelope", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) {
         s.filter = kFilterBandPass, s.cutoff = 0.7f, s.q = 0.6f, s.phaseMod = 0.2f;
         s.envelope[1].attack = 0.1f, s.envelope[1].decay = 0.15f, s.envelope[1].sustain = 0.3f;
         s.envelope[1].ac = 0.5f, s.envelope[1].dc = -0.4f;
     },
     0x8e60f93d66eaff11ull},
    {"high pass, inverted right carrier, width, distortion, pan", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) {
         s.filter = kFilterHighPass, s.cutoff = 0.4f, s.q = 0.3f, s.oscInv = -1.0f, s.width = 0.3f;
         s.dist = 1, s.volume = 0.9f, s.pan = -0.4f, s.detune = 0.1f;
     },
     0x277b57c0a96a3e88ull},
    {"low pass at full distortion level with vibrato and a cutoff LFO", 44100.0, 256,
     [](SynthRig&, CSynthSound& s) {
         s.cutoff = 0.8f, s.q = 0.5f, s.dist = 1, s.phaseMod = 0.4f;
         s.lfo[0].params[0].amount = 0.3f;  // pitch
         s.lfo[3].params[0].amount = 0.5f, s.lfo[3].rate = 3.0f, s.lfo[3].wave = kLfoSine;  // cutoff
     },
     0x616a5830dd289521ull},
    {"feedback ramping in from zero through an envelope", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) {
         s.feed1 = 0.6f, s.feed2 = 0.4f;
         s.envelope[2].params[0].index = kTargetOscFB, s.envelope[2].params[0].amount = 1.0f;
         s.envelope[2].params[1].index = kTargetModFB, s.envelope[2].params[1].amount = 1.0f;
         s.envelope[2].attack = 0.08f, s.envelope[2].decay = 0.08f, s.envelope[2].sustain = 0.0f;
     },
     0x6fe8bce4b3556329ull},
    {"phase modulation held at zero, off and on again", 44100.0, 64,
     [](SynthRig&, CSynthSound& s) {
         s.phaseMod = 0.6f, s.coarse2 = -5.0f, s.detune = 0.3f, s.width = 1.0f;
         s.envelope[3].params[0].index = kTargetPhaseMod, s.envelope[3].params[0].amount = 1.0f;
         s.envelope[3].attack = 0.06f, s.envelope[3].decay = 0.05f, s.envelope[3].sustain = 0.3f;
         // A pulse LFO that switches the phase modulation off and on: it
         // settles at zero and rises from it.
         s.lfo[1].params[0].index = kTargetPhaseMod, s.lfo[1].params[0].amount = 1.0f;
         s.lfo[1].wave = kLfoPulse, s.lfo[1].rate = 9.0f;
     },
     0xc1124ad6a5fb262aull},
    {"glide, pitch envelope and bend", 44100.0, 100,
     [](SynthRig& r, CSynthSound& s) {
         s.glide = 40, s.phaseMod = 0.25f, s.detune = 0.5f, s.width = 0.5f, s.fine = 0.3f;
         s.twoStage.startLevel = 5.0f, s.twoStage.fallTime = 0.1f, s.twoStage.endLevel = -3.0f, s.twoStage.riseTime = 0.1f;
         r.program.bend = 0.25f;
     },
     0x50d2b6d36376b30aull},
    {"the default program: carrier feedback alone", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) { s.feed1 = 0.9f, s.detune = 0.4f, s.width = 0.2f; },
     0x0e8947fc5c81a0b7ull},
    {"modulator feedback alone, both rings", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) {
         s.feed2 = 0.5f, s.phaseMod = 0.3f, s.oscRing = 0.5f, s.modRing = 0.25f, s.filter = kFilterBandPass;
     },
     0x5ef54fe7a78e5f7dull},
    {"carrier feedback with phase modulation, inverted right carrier", 44100.0, 100,
     [](SynthRig&, CSynthSound& s) { s.feed1 = 0.4f, s.phaseMod = 0.5f, s.oscInv = -1.0f, s.width = 0.7f; },
     0x1dd688978c82c701ull},
    {"96 kHz: steps longer than a chunk, everything moving", 96000.0, 1000,
     [](SynthRig&, CSynthSound& s) {
         s.phaseMod = 0.5f, s.feed1 = 0.2f, s.detune = 0.6f, s.width = 0.2f, s.cutoff = 0.9f, s.q = 0.7f;
         s.envelope[1].attack = 0.05f, s.envelope[1].sustain = 0.5f, s.envelope[1].decay = 0.1f;
         s.lfo[0].params[0].amount = 0.2f, s.lfo[0].wave = kLfoSaw;
     },
     0xbdaab7c9c97c788full},
};

}  // namespace

TEST(SynthVoiceGolden, EverySettingRendersTheRecordedBits) {
    for (const GoldenCase& c : kGoldenCases) {
        int sounding = -1;
        const uint64_t h = goldenRun(c, &sounding);
        EXPECT_EQ(sounding, 0) << c.what;  // the run reached every voice's end
        EXPECT_EQ(h, c.checksum) << c.what << ": 0x" << std::hex << h;
    }
}

TEST(SynthVoiceGolden, PairedPowersOfTwoMatchTheSingleOnesBitForBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ys[] = {0.0,  -0.0, 0.5,   -0.5,  1.0,     -1.0,    5.75, -5.75, 0.999999999, -1e-300, 11.999,
                         -13.25, 999.9, -999.9, 1000.0, -1000.0, 1e9, -1e9, nan,  2.0 / 3.0,  -7.0 / 12.0};
    for (double a : ys) {
        for (double b : {0.25, -3.5, a}) {
            double pair[2];
            _mm_storeu_pd(pair, exp2FastPair(_mm_setr_pd(a, b)));
            const double single[2] = {exp2Fast(a), exp2Fast(b)};
            EXPECT_EQ(std::memcmp(pair, single, sizeof pair), 0) << a << " " << b;
        }
    }
}
