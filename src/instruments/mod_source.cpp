/*
 * Sets the default settings of the modulation sources and moves a voice's envelope state from
 * stage to stage. start() and release() load a stage's levels, curve and length into the state,
 * and nextStage() enters the stage that follows a finished one. The sources themselves are only
 * read here, so several voices can run from one. A stage takes its length from the shared rate as
 * it begins, so a later rate change leaves the samples already counted alone.
 */
#include "mod_source.h"

#include <atomic>

#include "synth_math.h"
#include "synth_tables.h"

namespace {
// Written by the GUI thread (rate changes), read by voices starting notes.
std::atomic<float> gSynthRate{44100.0f};

const char* const kTargetNames[kTargetCount] = {"",          "Pitch", "Volume", "Pan",      "Cutoff",
                                                "Q",         "OscFB", "ModFB",  "PhaseMod", "Detune"};
}  // namespace

const char* modTargetName(int target) {
    return target > 0 && target < kTargetCount ? kTargetNames[target] : "";
}

// Relaxed order is enough, as the rate is a lone value that publishes no other data.
float synthRate() { return gSynthRate.load(std::memory_order_relaxed); }
void setSynthRate(float rate) { gSynthRate.store(rate, std::memory_order_relaxed); }

int32_t envelopeStageLength(int32_t timeScale, float t) {
    // Squaring t gives short times finer control: with timeScale 5000 at 44100 Hz, 0.5 gives 5000
    // x 0.25 x 44.1 = 55125 samples, a quarter of the 220500 at 1.0.
    const double samples = double(timeScale) * t * t * synthRate() * 0.001;
    return roundClamped(samples, 0, kMaxStageSamples);
}

CModSource::CModSource(int sourceType) : id(0) { type = sourceType; }

CStr CModSource::getName() {
    if (!name.isEmpty()) return name;
    switch (type) {
    case kSourceTwoStage: return "Pitch Envelope";
    case kSourceEnvelope: return "Envelope";
    case kSourceLfo: return "LFO";
    case kSourceVelocity: return "Velocity";
    case kSourceInert: return "Unused";
    default: return "source";
    }
}

CEnvelope::CEnvelope(float attack_, float decay_, float sustain_, float release_)
    : CModSource(kSourceEnvelope), on(0), timeScale(5000), initial(0.0f), attack(attack_), decay(decay_),
      sustain(sustain_), releaseTime(release_), ac(0.0f), dc(0.0f), rc(0.0f) {
}

void CEnvelope::start(CEnvelopeState& s) const {
    s.active = 1;
    s.stage = kStageAttack;
    s.from = s.value = initial;
    s.to = 1.0f;
    s.curve = ac;
    s.samplesLeft = s.samplesTotal = envelopeStageLength(timeScale, attack);
}

void CEnvelope::nextStage(CEnvelopeState& s) const {
    switch (s.stage) {
    case kStageAttack:
        s.stage = kStageDecay;
        s.from = 1.0f;
        s.to = sustain;
        s.curve = dc;
        s.samplesLeft = s.samplesTotal = envelopeStageLength(timeScale, decay);
        break;
    case kStageDecay:
        s.stage = kStageSustain;
        s.active = 0;
        // Sets the exact sustain level, whatever the decay's last step reached.
        s.from = s.to = s.value = sustain;
        s.samplesLeft = s.samplesTotal = 0;
        break;
    case kStageRelease:
        s.stage = kStageEnded;
        s.active = 0;
        s.from = s.to = 0.0f;
        s.samplesLeft = s.samplesTotal = 0;
        break;
    default:
        s.samplesTotal = s.samplesLeft;
        break;
    }
}

void CEnvelope::release(CEnvelopeState& s) const {
    s.active = 1;
    s.stage = kStageRelease;
    // Starts from the current level, so a note-off during the attack makes no jump: from 0.4 it
    // falls to 0 over the full release time.
    s.from = s.value;
    s.to = 0.0f;
    s.curve = rc;
    s.samplesLeft = s.samplesTotal = envelopeStageLength(timeScale, releaseTime);
}

CTwoStageEnvelope::CTwoStageEnvelope()
    : CModSource(kSourceTwoStage), on(1), timeScale(5000), fallTime(0.0f), startLevel(0.0f), riseTime(0.0f),
      endLevel(0.0f), fallCurve(0.0f), riseCurve(0.0f) {
}

void CTwoStageEnvelope::start(CEnvelopeState& s) const {
    s.active = 1;
    s.stage = kStageAttack;
    s.from = s.value = startLevel;
    s.to = 0.0f;
    s.curve = fallCurve;
    s.samplesLeft = s.samplesTotal = envelopeStageLength(timeScale, fallTime);
}

void CTwoStageEnvelope::nextStage(CEnvelopeState& s) const {
    switch (s.stage) {
    case kStageAttack:
        // There is no decay here: the fall leads straight to a hold at 0, which adds nothing to
        // the pitch.
        s.stage = kStageSustain;
        s.active = 0;
        s.from = s.to = s.value = 0.0f;
        s.samplesLeft = s.samplesTotal = 0;
        break;
    case kStageRelease:
        s.stage = kStageEnded;
        s.active = 0;
        // The value stays at endLevel after the rise, so the pitch offset does not snap back to 0.
        s.from = s.to = s.value = endLevel;
        s.samplesLeft = s.samplesTotal = 0;
        break;
    default:
        s.samplesTotal = s.samplesLeft;
        break;
    }
}

void CTwoStageEnvelope::release(CEnvelopeState& s) const {
    s.active = 1;
    s.stage = kStageRelease;
    s.from = s.value;
    s.to = endLevel;
    s.curve = riseCurve;
    s.samplesLeft = s.samplesTotal = envelopeStageLength(timeScale, riseTime);
}

CLfo::CLfo()
    : CModSource(kSourceLfo), wave(kLfoTriangle), rate(6.0f), sync(0), mul(1), div(1), delay(0), inv(1),
      restart(kLfoPoly) {
}

void CLfo::selectWaveTable(CLfoState& s) const {
    const CSynthTables& t = initSynthTables();
    // Any other wave number, kLfoRandom included, reads the sine table.
    s.table = wave == kLfoTriangle ? t.triangle : wave == kLfoSaw ? t.saw : wave == kLfoPulse ? t.square : t.sine;
    s.phase = 0.0;
    s.increment = 0.0;
    s.delayLeft = 0;
    s.samplesToWrap = 0;
    s.value = 0.5f;
    s.invIncrement = 0.0;
    s.forRate = s.forTempo = -1.0f;  // no settings yet
    s.forSync = s.forMul = s.forDiv = -1;
}

// Synced example: div 1, mul 4 at tempo 120 gives 0.25 x 2 beats per second, half a cycle per
// second, then divided by the voice's rate.
double CLfo::incrementAt(double voiceRate, float tempo) const {
    double inc;
    if (sync == 0)
        inc = rate / voiceRate;
    else
        inc = (double(div) / double(mul)) * (tempo * 0.016666668f) / voiceRate;
    // With a positive div, a mul of 0 gives infinity and is held at 0.5; 0 / 0 is NaN and gives 0.
    if (!(inc > 0.0)) return 0.0;  // also NaN
    return inc > 0.5 ? 0.5 : inc;
}
