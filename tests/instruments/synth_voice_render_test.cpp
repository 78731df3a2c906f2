// The synth voice, measured: pitch, level, cancellation, ramps, filter
// limits, the release tail and the spectrum of the phase modulation.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "../engine/signal_measure.h"
#include "instruments/voice_control.h"
#include "synth_rig.h"

namespace {

// One second of a note on a fresh rig with the sound set up by f.
template <typename F>
Stereo playNote(int note, F setUp, int samples = 44100, int block = 256) {
    SynthRig rig(44100.0, block);
    CSynthSound* s = rig.addSynth();
    // The setup runs before the note-on, so whatever the voice copies at its start, such as the
    // phases, already holds the test's values.
    setUp(rig, *s);
    rig.noteOn(note);
    return rig.render(samples);
}

// Amplitude of one frequency over exactly one second. A tone at a whole number of hertz completes
// whole cycles in that window, so its neighbours do not leak into the result. The recording must
// hold 44100 samples, which is playNote's default length.
double toneLevel(const std::vector<float>& v, double hz) { return std::abs(toneOf(v, hz, 44100.0, 0, 44100)); }

}  // namespace

TEST(SynthVoiceRender, DefaultSoundIsAPlainSineAtTheNotesPitch) {
    // Notes 45, 69 and 93 are A's at 110, 440 and 1760 Hz, and note 60 is about 261.63 Hz, so the
    // pitch is checked over four octaves.
    for (int note : {45, 60, 69, 93}) {
        const Stereo out = playNote(note, [](SynthRig&, CSynthSound&) {});
        EXPECT_NEAR(measureFrequency(out.l, 44100.0, 441), noteHz(note), noteHz(note) * 2e-6) << note;
        // volume 1 x 0.6, squared; the filter fully open is a one-sample delay.
        EXPECT_NEAR(peakOf(out.l, 441), 0.36f, 2e-4f) << note;
        EXPECT_EQ(out.l, out.r);
        EXPECT_EQ(out.l[0], 0.0f);  // the filter's delay: a note starts from silence
        if (note == 60) continue;  // whole cycles in a second only for the A's
        const double fundamental = toneLevel(out.l, noteHz(note));
        // A limit of 1e-4 puts the second and third harmonics at least 80 dB below the
        // fundamental.
        EXPECT_LT(toneLevel(out.l, 2 * noteHz(note)), fundamental * 1e-4) << note;
        EXPECT_LT(toneLevel(out.l, 3 * noteHz(note)), fundamental * 1e-4) << note;
    }
}

TEST(SynthVoiceRender, InvertedRightCarrierCancelsAtZeroWidth) {
    const Stereo out = playNote(60, [](SynthRig&, CSynthSound& s) { s.oscInv = -1.0f; });
    // A value plus its negative is exactly zero in floating point, so no tolerance is allowed. Any
    // residue means the two carriers no longer compute the same bits.
    EXPECT_EQ(peakOf(out.l), 0.0f);
    EXPECT_EQ(peakOf(out.r), 0.0f);
}

TEST(SynthVoiceRender, PitchSources) {
    struct Case {
        const char* what;
        void (*setUp)(SynthRig&, CSynthSound&);
        double note;
    } cases[] = {
        {"bend +1, range 12", [](SynthRig& r, CSynthSound&) { r.program.bend = 1.0f; }, 81},
        {"bend -0.5, range 2", [](SynthRig& r, CSynthSound& s) { r.program.bend = -0.5f, s.bendRange = 2; }, 68},
        {"coarse +7", [](SynthRig&, CSynthSound& s) { s.coarse = 7.0f; }, 76},
        {"fine -0.25", [](SynthRig&, CSynthSound& s) { s.fine = -0.25f; }, 68.75},
        {"coarse -24", [](SynthRig&, CSynthSound& s) { s.coarse = -24.0f; }, 45},
    };
    for (const Case& c : cases) {
        // Every case plays note 69 and moves it by its own amount: bend -0.5 over a range of 2 is
        // one semitone down, giving 68, while bend +1 over the default 12 gives 81.
        const Stereo out = playNote(69, c.setUp);
        EXPECT_NEAR(measureFrequency(out.l, 44100.0, 441), noteHz(c.note), noteHz(c.note) * 2e-6) << c.what;
    }
}

TEST(SynthVoiceRender, DetuneSpreadsTheSidesAndWidthKeepsThemApart) {
    // Full width leaves one carrier on each side. With both carriers mixed, the sides would beat
    // and neither would measure as a single pitch.
    const Stereo out = playNote(69, [](SynthRig&, CSynthSound& s) {
        s.detune = 1.0f;  // +-0.5 semitone
        s.width = 1.0f;
    });
    // Half a semitone either way from 440 Hz is about 452.89 Hz on the left and 427.47 Hz on the
    // right.
    EXPECT_NEAR(measureFrequency(out.l, 44100.0, 441), noteHz(69.5), 1e-3);
    EXPECT_NEAR(measureFrequency(out.r, 44100.0, 441), noteHz(68.5), 1e-3);
}

TEST(SynthVoiceRender, ModulatorOctaveAboveGivesOddPartialsOnly) {
    // Returns the levels of the second and third partials of a 440 Hz carrier. Sidebands lie at
    // the carrier plus or minus multiples of the modulator: a 440 Hz modulator reaches 880 Hz,
    // while an 880 Hz one gives 1320, 2200 and so on, and its negative frequencies fold back onto
    // odd partials.
    auto partials = [](float coarse2) {
        const Stereo out = playNote(69, [coarse2](SynthRig&, CSynthSound& s) {
            s.phaseMod = 0.3f;
            s.coarse2 = coarse2;
        });
        return std::make_pair(toneLevel(out.l, 880.0), toneLevel(out.l, 1320.0));
    };
    const auto same = partials(0.0f), octave = partials(12.0f);
    EXPECT_GT(same.first, 0.02);    // a modulator at the carrier's pitch: 2f
    EXPECT_LT(octave.first, 1e-4);  // an octave up: f +- 2f only
    EXPECT_GT(octave.second, 0.05);
    EXPECT_GT(octave.second, 4 * same.second);
}

TEST(SynthVoiceRender, FirstStepJumpsLaterChangesRampAtTheRateLimit) {
    SynthRig rig(44100.0, 44);
    CSynthSound* s = rig.addSynth();
    rig.noteOn(69);
    CSynthVoice* v = rig.firstSounding();
    rig.render(44);
    EXPECT_FLOAT_EQ(v->gainL, 0.36f);  // no fade-in: the first step jumps
    // Holds the gain at its target for a while, so that the ramp measured next starts from a
    // settled 0.36.
    rig.render(4410);
    s->volume = 0.0f;
    // The limit is 1 / 277.09, about 0.00361 per sample, so 44 samples can move the gain by about
    // 0.159.
    const float limit = voiceRampLimit(v);
    EXPECT_NEAR(limit * 44100.0f * 0.006283186f, 1.0f, 1e-6f);  // full scale in 2 pi ms
    rig.render(44);
    EXPECT_NEAR(v->gainL, 0.36f - 44 * limit, 1e-6f);
    rig.render(44);
    EXPECT_NEAR(v->gainL, 0.36f - 88 * limit, 1e-6f);
    rig.render(44);
    // After two steps about 0.042 is left, less than a full step, so the ramp has to land on zero
    // and not run past it.
    EXPECT_NEAR(v->gainL, 0.0f, 1e-7f);
}

TEST(SynthVoiceRender, QAboveTheLimitPlaysAsTheLimit) {
    auto withQ = [](float q) {
        return playNote(60, [q](SynthRig&, CSynthSound& s) {
            s.q = q;
            s.cutoff = 0.5f;
            s.feed1 = 0.8f;  // a rich input for the filter
        });
    };
    // Equal bits for 1.0 and 0.97 place the limit at or below 0.97. The run at 0.9 must differ, or
    // the equality would also hold if q were ignored.
    const Stereo a = withQ(1.0f), b = withQ(0.97f), c = withQ(0.9f);
    EXPECT_EQ(a.l, b.l);
    EXPECT_NE(a.l, c.l);
    EXPECT_TRUE(allFinite(a.l));
}

TEST(SynthVoiceRender, DistortionBoundsTheFilterOutput) {
    const Stereo out = playNote(57, [](SynthRig&, CSynthSound& s) { s.dist = 1; });
    // The expected peak is tanh of a full-scale sine times the gain, 0.7616 x 0.36 or about 0.274,
    // which shows that the distortion acts before the gain.
    EXPECT_NEAR(peakOf(out.l, 441), 0.36f * std::tanh(1.0f), 2e-4f);
}

TEST(SynthVoiceRender, ReleaseEndsInATailOf441SilentSamples) {
    // A block of 1 shows the exact sample counts, and a block of 64 shows them rounded up to whole
    // blocks.
    for (int block : {1, 64}) {
        SynthRig rig(44100.0, block);
        rig.addSynth();
        rig.noteOn(60);
        CSynthVoice* v = rig.firstSounding();
        rig.render(2048);
        rig.noteOff(60);
        Stereo release;
        int guard = 0;
        // The tail stays zero until the release has ended, so the loop collects just the release.
        // The guard ends the loop if the voice never gets there.
        while (v->tail == 0 && ++guard < 100000) {
            const Stereo part = rig.render(block);
            release.l.insert(release.l.end(), part.l.begin(), part.l.end());
        }
        // 0.1 of 5 s squared: 2205 samples, rounded up to the block.
        EXPECT_NEAR(double(release.size()), 2205.0, block);
        // The release fades out: its last millisecond is nearly silent.
        EXPECT_LT(peakOf(release.l, release.size() - 44), 0.003f);
        // The tail is still whole here: the block that finishes the release sets the count but
        // takes nothing from it.
        EXPECT_EQ(v->tail, 441);
        int silent = 0;
        while (v->state == kVoiceSounding && silent < 10000) {
            const Stereo part = rig.render(block);
            EXPECT_EQ(peakOf(part.l), 0.0f);
            silent += block;
        }
        // The voice is freed at a block's end, so 441 rounds up: with blocks of 64 it takes 7 of
        // them, 448 samples.
        EXPECT_EQ(silent, (441 + block - 1) / block * block) << block;
    }
}

TEST(SynthVoiceRender, BrokenValuesNeverReachTheOutput) {
    void (*setUps[])(SynthRig&, CSynthSound&) = {
        [](SynthRig&, CSynthSound& s) { s.volume = std::numeric_limits<float>::quiet_NaN(); },
        [](SynthRig&, CSynthSound& s) { s.feed1 = std::numeric_limits<float>::infinity(); },
        [](SynthRig&, CSynthSound& s) { s.coarse = 1e7f; },
        [](SynthRig&, CSynthSound& s) { s.phaseMod = 1e5f, s.pmMul = 1000000; },
        [](SynthRig&, CSynthSound& s) { s.cutoff = 1e3f, s.q = -50.0f; },
        [](SynthRig&, CSynthSound& s) { s.envelope[0].initial = std::numeric_limits<float>::quiet_NaN(); },
        [](SynthRig&, CSynthSound& s) { s.lfo[0].params[0].amount = -1e30f, s.lfo[0].rate = 3000.0f; },
        [](SynthRig&, CSynthSound& s) { s.envelope[1].params[0].amount = -40.0f; },  // cutoff x 41
    };
    int i = 0;
    for (auto f : setUps) {
        const Stereo out = playNote(60, f, 22050);
        EXPECT_TRUE(allFinite(out.l) && allFinite(out.r)) << i;
        // A loose bound that catches a runaway filter or feedback. These settings have no exact
        // level to compare with.
        EXPECT_LT(peakOf(out.l), 100.0f) << i;
        ++i;
    }
}
