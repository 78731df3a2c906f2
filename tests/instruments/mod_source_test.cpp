// Envelopes, LFOs and the velocity source: stage lengths, curves, delays,
// tempo sync and how the slots act on a sound's targets, driven through the
// voice's control steps exactly as the renders drive them.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>

#include "instruments/curve_value.h"
#include "instruments/voice_control.h"
#include "synth_rig.h"

namespace {

struct StepInfo {
    int at;  // first sample of the step
    int n;
};

// The control steps of a voice over `samples` (no audio): f sees each step
// after its sources were evaluated and applied to the sound's targets, which
// start every step at base.
void runControl(CSynthVoice* v, int samples, const std::function<void(const StepInfo&)>& f,
                const float* base = nullptr) {
    const int ms = voiceStepSamples(v);
    int done = 0, guard = 0;
    while (done < samples) {
        ASSERT_LT(++guard, samples + 1000) << "control steps do not advance";
        int n = samples - done < ms ? samples - done : ms;
        for (int i = 0; i < kTargetCount; ++i) v->sound->targets[i] = base ? base[i] : 0.0f;
        n = shortenVoiceStep(v, n);
        evaluateVoiceSources(v, v->sound, n);
        f(StepInfo{done, n});
        advanceVoice(v, n);
        done += n;
    }
}

// Samples from the start until the amp envelope first is in `stage`.
int samplesUntilStage(CSynthVoice* v, int stage, int limit) {
    int found = -1;
    runControl(v, limit, [&](const StepInfo& s) {
        if (found < 0 && v->envStates[0].stage == stage) found = s.at;
    });
    return found;
}

class SynthRateScope {
public:
    explicit SynthRateScope(float rate) : saved(synthRate()) { setSynthRate(rate); }
    ~SynthRateScope() { setSynthRate(saved); }

private:
    float saved;
};

}  // namespace

TEST(ModSource, StageLengthIsTimeScaleTimesTimeSquared) {
    struct Case {
        float rate, t;
        int samples;
    } cases[] = {
        {44100.0f, 1.0f, 220500},  // 5 s
        {44100.0f, 0.5f, 55125},   // 1.25 s
        {44100.0f, 0.1f, 2205},    // the amp envelope's release: 50 ms
        {44100.0f, 0.0f, 0},
        {48000.0f, 1.0f, 240000},
        {44100.0f, -0.5f, 55125},  // squared
        {44100.0f, std::numeric_limits<float>::quiet_NaN(), 0},
        {44100.0f, 1e9f, kMaxStageSamples},
    };
    for (const Case& c : cases) {
        SynthRateScope rate(c.rate);
        EXPECT_EQ(envelopeStageLength(5000, c.t), c.samples) << c.rate << " " << c.t;
    }
}

TEST(ModSource, CurveValueGoldenPoints) {
    using instruments::curveValue;
    EXPECT_NEAR(curveValue(0, 0.0f, 1.0f, 0.5f, 0.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(curveValue(0, 0.0f, 1.0f, 0.5f, 1.0f), 0.985f, 5e-4f);
    EXPECT_NEAR(curveValue(0, 0.0f, 1.0f, 0.5f, -1.0f), 0.0154f, 5e-4f);
    EXPECT_NEAR(curveValue(0, 0.0f, 1.0f, 0.5f, 0.5f), 0.944f, 5e-4f);
    EXPECT_NEAR(curveValue(0, 1.0f, 0.25f, 1.0f, 0.7f), 0.25f, 1e-6f);  // ends exactly
    EXPECT_NEAR(curveValue(0, 1.0f, 0.25f, 0.0f, -0.7f), 1.0f, 1e-6f);
    EXPECT_EQ(curveValue(1, 0.3f, 0.9f, 0.5f, 0.0f), 0.3f);
    EXPECT_EQ(curveValue(2, 0.3f, 0.9f, 0.5f, 0.0f), 0.0f);
}

TEST(ModSource, EnvelopeStagesLastTheirLengths) {
    SynthRateScope rate(44100.0f);
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->envelope[0].attack = 0.5f;   // 55125 samples
    s->envelope[0].decay = 1.0f;    // 220500 samples
    s->envelope[0].sustain = 0.25f;
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    ASSERT_NE(v, nullptr);
    int decayAt = -1, sustainAt = -1;
    runControl(v, 300000, [&](const StepInfo& st) {
        if (decayAt < 0 && v->envStates[0].stage == kStageDecay) decayAt = st.at;
        if (sustainAt < 0 && v->envStates[0].stage == kStageSustain) sustainAt = st.at;
    });
    EXPECT_EQ(decayAt, 55125);
    EXPECT_EQ(sustainAt, 55125 + 220500);
    EXPECT_EQ(v->envStates[0].active, 0);
    EXPECT_EQ(v->envStates[0].value, 0.25f);
}

TEST(ModSource, ZeroAttackMovesToDecayInAZeroLengthStep) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->envelope[0].decay = 0.1f;
    s->envelope[0].sustain = 0.5f;
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    int zeroSteps = 0, stageAtFirstSound = -1;
    runControl(v, 100, [&](const StepInfo& st) {
        if (st.n == 0 && stageAtFirstSound < 0) ++zeroSteps;
        if (st.n > 0 && stageAtFirstSound < 0) stageAtFirstSound = v->envStates[0].stage;
    });
    // The attacks of the amp and filter envelopes and the two-stage
    // envelope's fall all take no time.
    EXPECT_GE(zeroSteps, 1);
    EXPECT_LE(zeroSteps, 3);
    EXPECT_EQ(stageAtFirstSound, kStageDecay);
}

TEST(ModSource, FilterEnvelopeWithFullReleaseHoldsWhileAmpReleases) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->envelope[1].sustain = 0.6f;  // release stays 1.0
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    runControl(v, 1000, [](const StepInfo&) {});
    rig.noteOff(60);
    EXPECT_EQ(v->envStates[0].stage, kStageRelease);
    EXPECT_EQ(v->envStates[0].active, 1);
    EXPECT_EQ(v->envStates[1].active, 0);
    runControl(v, 1000, [](const StepInfo&) {});
    EXPECT_FLOAT_EQ(v->envStates[1].value, 0.6f);
    EXPECT_LT(v->envStates[0].value, 0.6f);
    // The amp envelope's 0.1 release: 2205 samples from note-off to its end.
    const int ended = samplesUntilStage(v, kStageEnded, 5000);
    EXPECT_EQ(ended + 1000, 2205);
    EXPECT_EQ(v->tail, 441);
}

// A sound still at the shared default envelopes gets its own on the first
// edit: a note already sounding follows the edit as any later note does
// (release time, the hold rule of a full release, a new routing).
TEST(ModSource, EnvelopeEditsReachANoteAlreadySounding) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    ASSERT_TRUE(static_cast<const CSound*>(s)->envelope.isShared());
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    runControl(v, 1000, [](const StepInfo&) {});
    // The editor writes the sound's fields (GUI thread).
    s->envelope[0].releaseTime = 1.0f;                       // 5 s
    s->envelope[1].releaseTime = 0.5f;                       // now releases
    s->envelope[1].params[1] = CModSlot{1, kTargetPitch, 12.0f};  // at sustain 1.0: +12
    ASSERT_FALSE(static_cast<const CSound*>(s)->envelope.isShared());
    float pitch = 0.0f;
    runControl(v, 100, [&](const StepInfo&) { pitch = s->targets[kTargetPitch]; });
    EXPECT_EQ(pitch, 12.0f);
    rig.noteOff(60);
    EXPECT_EQ(v->envStates[1].active, 1);
    EXPECT_EQ(v->envStates[1].stage, kStageRelease);
    // The old 0.1 release would have ended after 2205 samples.
    runControl(v, 44100, [](const StepInfo&) {});
    EXPECT_EQ(v->envStates[0].stage, kStageRelease);
    EXPECT_GT(v->envStates[0].value, 0.0f);
    EXPECT_EQ(v->state, kVoiceSounding);
}

TEST(ModSource, LfoDelayHoldsHalfThenStartsAtItsPhase) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[0].wave = kLfoPulse;  // +1 at phase 0: the start is visible
    s->lfo[0].delay = 100;
    s->lfo[0].params[0].amount = 1.0f;  // an LFO nothing listens to is not read
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    ASSERT_EQ(v->lfoStates[0].delayLeft, 4410);
    int firstNonHalf = -1;
    runControl(v, 6000, [&](const StepInfo& st) {
        if (firstNonHalf < 0 && v->lfoStates[0].value != 0.5f) firstNonHalf = st.at;
    });
    EXPECT_EQ(firstNonHalf, 4410);
}

TEST(ModSource, LfoRatesFreeAndTempoSynced) {
    struct Case {
        int sync, mul, div;
        float rate, tempo;
        int wrapsPerSecond;
    } cases[] = {
        {0, 1, 1, 6.0f, 120.0f, 6},
        {1, 1, 4, 6.0f, 120.0f, 8},   // four cycles a beat at two beats a second
        {1, 2, 1, 6.0f, 120.0f, 1},   // one cycle every two beats
        {1, 1, 1, 6.0f, 90.0f, 1},    // 1.5 Hz: one whole cycle in the second
    };
    for (const Case& c : cases) {
        SynthRig rig;
        CSynthSound* s = rig.addSynth();
        s->lfo[0].sync = c.sync;
        s->lfo[0].mul = c.mul;
        s->lfo[0].div = c.div;
        s->lfo[0].rate = c.rate;
        rig.pool.project.tempo = c.tempo;
        rig.noteOn(60);
        CSynthVoice* v = rig.firstSounding();
        int wraps = 0;
        double lastPhase = 0.0;
        runControl(v, 44100 + 100, [&](const StepInfo&) {
            if (v->lfoStates[0].phase < lastPhase) ++wraps;
            lastPhase = v->lfoStates[0].phase;
        });
        EXPECT_EQ(wraps, c.wrapsPerSecond) << c.sync << " " << c.mul << "/" << c.div;
    }
}

TEST(ModSource, SyncedLfoWrapsEveryEighthOfASecondAt120) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[0].sync = 1;
    s->lfo[0].div = 4;
    s->lfo[0].wave = kLfoPulse;
    s->lfo[0].params[0].amount = 1.0f;
    rig.pool.project.tempo = 120.0f;
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    std::vector<int> rises;  // steps where the pulse comes back to 1
    float last = 0.0f;
    runControl(v, 44100, [&](const StepInfo& st) {
        if (v->lfoStates[0].value == 1.0f && last != 1.0f) rises.push_back(st.at);
        last = v->lfoStates[0].value;
    });
    ASSERT_EQ(rises.size(), 8u);
    for (size_t i = 1; i < rises.size(); ++i) EXPECT_NEAR(rises[i] - rises[i - 1], 5512.5, 1.0);
}

TEST(ModSource, RandomLfoHoldsOneValuePerCycle) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[2].wave = kLfoRandom;
    s->lfo[2].rate = 10.0f;
    s->lfo[2].params[0].amount = 1.0f;  // heard: its cycles cut the steps
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    std::vector<float> perCycle;
    double lastPhase = 0.0;
    float cycleValue = -1.0f;
    bool held = true;
    runControl(v, 44100, [&](const StepInfo&) {
        const CLfoState& st = v->lfoStates[2];
        if (st.phase < lastPhase || cycleValue < 0) {
            perCycle.push_back(st.value);
            cycleValue = st.value;
        } else if (st.value != cycleValue) {
            held = false;
        }
        lastPhase = st.phase;
    });
    EXPECT_TRUE(held);
    ASSERT_GE(perCycle.size(), 9u);
    EXPECT_EQ(perCycle[0], 0.5f);
    int changes = 0;
    for (size_t i = 1; i < perCycle.size(); ++i) {
        EXPECT_GE(perCycle[i], 0.0f);
        EXPECT_LE(perCycle[i], 1.0f);
        changes += perCycle[i] != perCycle[i - 1];
    }
    EXPECT_GE(changes, 5);
}

TEST(ModSource, SlotsMovePitchAndPanAndScaleTheRest) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[0].wave = kLfoPulse;  // 1 for half a cycle, 0 for the other
    s->lfo[0].rate = 10.0f;
    s->lfo[0].params[0] = CModSlot{1, kTargetPitch, 12.0f};
    s->lfo[0].params[1] = CModSlot{1, kTargetVolume, 1.0f};
    s->lfo[0].params[2] = CModSlot{1, kTargetPan, 0.5f};
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    float base[kTargetCount] = {};
    base[kTargetVolume] = 0.8f;
    base[kTargetCutoff] = 1.0f;
    float pitchHi = -99, pitchLo = 99, volHi = -1, volLo = 99, panHi = -9, panLo = 9;
    runControl(
        v, 4410,
        [&](const StepInfo& st) {
            if (st.n == 0) return;  // the attack's zero-length step: the amp envelope still at 0
            const float* t = s->targets;
            pitchHi = std::max(pitchHi, t[kTargetPitch]), pitchLo = std::min(pitchLo, t[kTargetPitch]);
            volHi = std::max(volHi, t[kTargetVolume]), volLo = std::min(volLo, t[kTargetVolume]);
            panHi = std::max(panHi, t[kTargetPan]), panLo = std::min(panLo, t[kTargetPan]);
            EXPECT_EQ(t[kTargetCutoff], 1.0f);  // the filter envelope at sustain 1.0
        },
        base);
    EXPECT_EQ(pitchHi, 12.0f);
    EXPECT_EQ(pitchLo, -12.0f);
    EXPECT_FLOAT_EQ(volHi, 0.8f);
    EXPECT_EQ(volLo, 0.0f);
    EXPECT_EQ(panHi, 0.5f);
    EXPECT_EQ(panLo, -0.5f);
}

TEST(ModSource, VelocitySourceScalesByVelocity) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->vel.params[0].amount = 1.0f;  // Volume
    rig.noteOn(60, 127);
    rig.noteOn(61, 64);
    float base[kTargetCount] = {};
    base[kTargetVolume] = 1.0f;
    std::vector<float> seen;
    for (CSynthVoice& v : rig.pool.voices) {
        if (v.state != kVoiceSounding) continue;
        runControl(
            &v, 44,
            [&](const StepInfo& st) {
                if (st.n > 0) seen.push_back(s->targets[kTargetVolume]);
            },
            base);
    }
    ASSERT_EQ(seen.size(), 2u);
    std::sort(seen.begin(), seen.end());
    EXPECT_NEAR(seen.front(), 64 / 127.0f, 1e-5f);
    EXPECT_NEAR(seen.back(), 1.0f, 1e-5f);
}

TEST(ModSource, SlotTargetsOutsideTheTableAreIgnored) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[0].params[0] = CModSlot{1, 1000, 5.0f};
    s->lfo[0].params[1] = CModSlot{1, -3, 5.0f};
    s->envelope[2].params[0] = CModSlot{1, kTargetCount, 1.0f};
    s->vel.params[0] = CModSlot{1, 0x7FFFFFFF, 1.0f};
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    float base[kTargetCount];
    for (int i = 0; i < kTargetCount; ++i) base[i] = 0.5f;
    runControl(
        v, 500,
        [&](const StepInfo&) {
            for (int i = 0; i < kTargetCount; ++i) {
                if (i != kTargetVolume && i != kTargetCutoff) {
                    EXPECT_EQ(s->targets[i], 0.5f) << i;
                }
            }
        },
        base);
}

TEST(ModSource, FreerunLocksToTransportAndMonoFollowsTheSoundingVoice) {
    SynthRig rig;
    CSynthSound* s = rig.addSynth();
    s->lfo[0].restart = kLfoFreerun;
    s->lfo[0].rate = 6.0f;
    s->lfo[1].restart = kLfoMono;
    rig.pool.project.sampleCounter = 11025;  // 1.5 cycles at 6 Hz
    rig.noteOn(60);
    CSynthVoice* a = rig.firstSounding();
    EXPECT_NEAR(a->lfoStates[0].phase, -0.5, 1e-9);
    runControl(a, 1000, [](const StepInfo&) {});
    const double running = a->lfoStates[1].phase;
    EXPECT_GT(running, 0.0);
    rig.noteOn(64);
    CSynthVoice* b = nullptr;
    for (CSynthVoice& v : rig.pool.voices)
        if (v.state == kVoiceSounding && &v != a) b = &v;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->other, a);
    EXPECT_EQ(b->lfoStates[1].phase, running);
    EXPECT_EQ(b->lfoStates[2].phase, 0.0);  // Poly restarts
}

TEST(ModSource, BrokenLfoRatesStillLetTheStepsAdvance) {
    const float rates[] = {-6.0f, 0.0f, 1e12f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()};
    for (float r : rates) {
        SynthRig rig;
        CSynthSound* s = rig.addSynth();
        for (CLfo& l : s->lfo) l.rate = r;
        s->lfo[3].sync = 1;
        s->lfo[3].mul = 0;  // division by a zero multiplier
        rig.noteOn(60);
        CSynthVoice* v = rig.firstSounding();
        int steps = 0;
        runControl(v, 44100, [&](const StepInfo&) { ++steps; });
        EXPECT_LT(steps, 44100 + 100) << r;
    }
}
