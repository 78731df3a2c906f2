#pragma once
// The control-step frame that the synth and sample voice renders share
// (audio thread). A step is at most 1 ms; within it the sources hold still
// and the controls move linearly. Per step: the render sets the sound's
// target array, shortens the step here, evaluates the sources (which also
// apply their slots to the targets), renders, and advances the voice.

#include "synth_voice.h"

class CSound;

// Milliseconds of a voice in samples (44 at 44100 Hz), at least 1.
int voiceStepSamples(const CSynthVoice* v);
// The per-sample limit of a ramped control: full scale in 2 pi ms.
float voiceRampLimit(const CSynthVoice* v);

// The silent tail after the amp envelope ended: counts it down and frees the
// voice when it has run out. True while the voice is in its tail (then the
// render outputs nothing).
bool runVoiceTail(CSynthVoice* v, int count);

// The step's length: n, shortened to the glide's end, every active envelope
// stage's end, every LFO delay's end and every LFO wrap. Sets each LFO's
// increment for the step.
int shortenVoiceStep(CSynthVoice* v, int n);

// The sources' values for a step of n samples (envelopes at its end, LFOs
// at its start), applied in order to the sound's targets; then the targets
// are made finite (a broken value becomes 0).
void evaluateVoiceSources(CSynthVoice* v, CSound* s, int n);

// After a step of n samples: glide, envelope countdowns and stage changes
// (the amp envelope's end starts the 10 ms tail), LFO delays and wraps.
void advanceVoice(CSynthVoice* v, int n);

// Controls of the filter and gain stage for one step, from the targets:
// gains from volume and pan, cutoff from its target (held where the filter
// stays stable), Q at most 0.97.
struct CVoiceStepControls {
    float gainL, gainR, cutoff, q;
};
// Inline: the renders ask it once a step, and a call returns the four
// floats packed in registers to be unpacked again.
inline CVoiceStepControls voiceStepControls(const float* t) {
    // The filter stays stable for every Q in 0..0.97 up to this
    // coefficient; a cutoff modulated beyond it would make the voice's
    // output grow without bound.
    constexpr float kMaxCutoff = 1.2f;
    constexpr float kMaxQ = 0.97f;

    CVoiceStepControls c;
    const float v = t[kTargetVolume] * t[kTargetVolume];
    float p = t[kTargetPan];
    p = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
    c.gainL = (p < 0.0f ? 1.0f - p * 0.5f : 1.0f - p) * v;
    c.gainR = (p < 0.0f ? 1.0f + p : 1.0f + p * 0.5f) * v;
    const float f = t[kTargetCutoff] * t[kTargetCutoff];
    c.cutoff = f < kMaxCutoff ? f : kMaxCutoff;
    const float q = t[kTargetQ];
    c.q = q > kMaxQ ? kMaxQ : (q > 0.0f ? q : 0.0f);
    return c;
}

// Moves `current` towards `target` over n samples: the per-sample slope,
// held to +-limit; on the voice's first step current jumps to target.
inline float rampSlope(float& current, float target, int n, float limit, bool first) {
    if (first) current = target;
    // A control that holds (the usual case) skips the division: 0 / n is
    // the zero itself.
    const float d = target - current;
    const float s = d == 0.0f ? d : d / static_cast<float>(n);
    return s > limit ? limit : (s < -limit ? -limit : s);
}

// A filter state or ramp that has decayed below 1e-10, or broke (NaN or
// beyond any signal), restarts from 0.
inline float settleState(float x) {
    const float a = x < 0.0f ? -x : x;
    return (a < 1e-10f || !(a < 1e20f)) ? 0.0f : x;
}
