#pragma once
// Measuring helpers for the effect tests: tones, levels and spectra.

#include <cmath>
#include <complex>
#include <vector>

#include "engine/dsp.h"

constexpr double kTestPi = 3.14159265358979323846;

inline std::vector<float> sineWave(int n, double hz, double rate, double amp = 1.0, double phase = 0.0) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<float>(amp * std::sin(2.0 * kTestPi * hz * i / rate + phase));
    return v;
}

inline std::vector<float> impulse(int n, float height = 1.0f) {
    std::vector<float> v(n, 0.0f);
    if (n > 0) v[0] = height;
    return v;
}

// Deterministic white noise in -amp..amp.
inline std::vector<float> noise(int n, float amp = 0.5f, unsigned seed = 1) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = amp * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

inline double rmsOf(const std::vector<float>& v, size_t from = 0, size_t to = 0) {
    if (to == 0 || to > v.size()) to = v.size();
    double s = 0;
    for (size_t i = from; i < to; ++i) s += double(v[i]) * v[i];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

inline double dbOf(double ratio) { return 20.0 * std::log10(ratio); }

// Amplitude and phase of one frequency in v[from, from + len), by
// correlation; exact for tones with a whole number of cycles in the span.
inline std::complex<double> toneOf(const std::vector<float>& v, double hz, double rate, size_t from, size_t len) {
    std::complex<double> acc = 0;
    for (size_t i = 0; i < len; ++i) {
        const double w = 2.0 * kTestPi * hz * double(i + from) / rate;
        acc += double(v[from + i]) * std::complex<double>(std::sin(w), std::cos(w));
    }
    return acc * (2.0 / double(len));
}

// Power spectrum (Blackman-Harris window) of v[from, from + 2^k); bin i is
// i x rate / len Hz.
inline std::vector<double> powerSpectrum(const std::vector<float>& v, size_t from, size_t len) {
    std::vector<std::complex<double>> a(len);
    for (size_t i = 0; i < len; ++i) {
        const double t = 2.0 * kTestPi * double(i) / double(len);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = double(v[from + i]) * w;
    }
    for (size_t i = 1, j = 0; i < len; ++i) {
        size_t bit = len >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t size = 2; size <= len; size <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kTestPi / double(size));
        for (size_t s = 0; s < len; s += size) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < size / 2; ++k) {
                const std::complex<double> x = a[s + k], y = a[s + k + size / 2] * w;
                a[s + k] = x + y;
                a[s + k + size / 2] = x - y;
                w *= step;
            }
        }
    }
    std::vector<double> p(len / 2);
    for (size_t i = 0; i < len / 2; ++i) p[i] = std::norm(a[i]);
    return p;
}

// Runs an effect over whole signals in blocks, as an owner does.
struct StereoRun {
    std::vector<float> outL, outR;
};

inline StereoRun runEffect(CDsp& fx, std::vector<float> inL, std::vector<float> inR, int block = 1024,
                           float prefill = 0.0f) {
    StereoRun r;
    r.outL.assign(inL.size(), prefill);
    r.outR.assign(inR.size(), prefill);
    for (size_t at = 0; at < inL.size(); at += block) {
        const int n = static_cast<int>(std::min<size_t>(block, inL.size() - at));
        fx.process(inL.data() + at, inR.data() + at, r.outL.data() + at, r.outR.data() + at, n);
    }
    return r;
}
