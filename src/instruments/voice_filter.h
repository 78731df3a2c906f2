#pragma once
// The state-variable filter that every voice runs per side (audio thread):
//   low += F band;  high = in - low - d band;  band += F high
// with F the ramped cutoff and d = 1 - Q. Written here as the same update
// solved for the new states from the old ones, so that one sample's chain
// of dependent operations is about half as long (the results differ from
// the three lines above only in rounding).

struct CSvfState {
    float low, band, high;
};

// Coefficients of one sample: F, F + d and 1 - F (F + d).
struct CSvfCoefficients {
    float f, fd, a;
    CSvfCoefficients(float cutoff, float damp) : f(cutoff), fd(cutoff + damp), a(1.0f - cutoff * (cutoff + damp)) {}
};

// One sample through the filter; returns the tap (0 low, 1 band, 2 high).
template <int Tap>
inline float svfStep(CSvfState& s, float in, const CSvfCoefficients& c) {
    const float low = s.low + c.f * s.band;
    const float band = c.a * s.band + c.f * (in - s.low);
    const float high = in - s.low - c.fd * s.band;
    s.low = low;
    s.band = band;
    s.high = high;
    return Tap == 1 ? band : (Tap == 2 ? high : low);
}

inline float absf(float x) { return x < 0.0f ? -x : x; }
inline float maxf(float a, float b) { return a > b ? a : b; }
