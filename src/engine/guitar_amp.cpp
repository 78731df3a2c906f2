/*
 * Silences input samples below a threshold, then runs the stereo block through the one amplifier
 * model chosen by the channel. The models live as long as the effect, so each keeps its parameters
 * while another is selected.
 */
#include "guitar_amp.h"

#include <cmath>

CGuitarAmp::CGuitarAmp() : channel(0), gateThreshold(0.0f) {
    name = "Guitar Amp";
    dry = 1.0f;
    wet = 1.0f;
    for (int i = 0; i < kChannels; ++i) models[i] = ampModelCreate(i);
}

CGuitarAmp::~CGuitarAmp() {
    for (AmpModel* m : models) ampModelDestroy(m);
}

void CGuitarAmp::setSampleRate(float rate) {
    sampleRate = rate;
    // All models get the rate, not just the selected one, so a channel change needs no further
    // setup.
    for (AmpModel* m : models) ampModelSetSampleRate(m, rate);
}

void CGuitarAmp::setModelParam(int model, int index, float value) {
    if (model >= 0 && model < kChannels) ampModelSetParameter(models[model], index, value);
}

float CGuitarAmp::getModelParam(int model, int index) const {
    return model >= 0 && model < kChannels ? ampModelGetParameter(models[model], index) : 0.0f;
}

void CGuitarAmp::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const float t = gateThreshold;
    if (t > 0.0f) {
        for (int i = 0; i < n; ++i) {
            // Judged per sample and per side: at a threshold of 0.1, -0.05 becomes 0 and -0.1
            // stays.
            if (std::fabs(inL[i]) < t) inL[i] = 0.0f;
            if (std::fabs(inR[i]) < t) inR[i] = 0.0f;
        }
    }
    const int c = channel;
    if (c < 0 || c >= kChannels) return;
    float* inputs[2] = {inL, inR};
    float* outputs[2] = {outL, outR};
    ampModelProcess(models[c], inputs, outputs, 2, n);
}
