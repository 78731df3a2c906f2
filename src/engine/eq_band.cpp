/*
 * Computes and runs the equaliser band's filter. Each setter stores its parameter and calls
 * computeCoefficients, which refills b0..a2 and raises the version. When process finds that
 * version different from liveVersion, it works out its own set with the same bandCoefficients and
 * then filters both sides with it. The sample histories outlive a change of parameters, so
 * filtering carries on from the previous samples.
 */
#include "eq_band.h"

#include <cmath>

#include "dsp_math.h"

// Starts with empty histories; the computeCoefficients call raises version to 1 while liveVersion
// is 0, so the first process call computes its set.
CEqBand::CEqBand(int t)
    : b0(1), b1(0), b2(0), a1(0), a2(0), xL1(0), xL2(0), yL1(0), yL2(0), xR1(0), xR2(0), yR1(0), yR2(0),
      power(1), type(t), frequency(4000.0f), gain(0.0f), q(0.1f) {
    for (int32_t& d : ownerData) d = -1;
    computeCoefficients();
}

void CEqBand::setFrequency(float hz) {
    frequency = hz < 20.0f ? 20.0f : (hz > 20000.0f ? 20000.0f : hz);
    computeCoefficients();
}

void CEqBand::setQ(float v) {
    // The lower limit also keeps the division by 2q in bandCoefficients away from zero.
    q = v < 0.1f ? 0.1f : (v > 12.0f ? 12.0f : v);
    computeCoefficients();
}

void CEqBand::setGain(float db) {
    // Unlike frequency and Q, the gain is stored without limits.
    gain = db;
    computeCoefficients();
}

void CEqBand::setType(int t) {
    type = t;
    computeCoefficients();
}

void CEqBand::setSampleRate(float rate) {
    sampleRate = rate;
    computeCoefficients();
}

namespace {

// The normalised biquad of a band's parameters: b0, b1, b2, a1, a2.
void bandCoefficients(int type, float gain, float frequency, float q, float sampleRate, float out[5]) {
    // A is the square root of the linear gain, hence 40 and not 20: +12 dB gives about 1.995, and
    // a peaking band reaches A squared, about 3.98, at its centre.
    const float A = std::pow(10.0f, gain / 40.0f);
    // The frequency as an angle per sample: 1000 Hz at 48000 Hz gives about 0.131 radians.
    const float w0 = static_cast<float>(2.0 * kPi) * frequency / sampleRate;
    const float cs = std::cos(w0);
    const float alpha = std::sin(w0) / (2.0f * q);
    const float sqA2alpha = 2.0f * std::sqrt(A) * alpha;
    float n0, n1, n2, d0, d1, d2;
    switch (type) {
    case CEqBand::LowShelf:
        n0 = A * ((A + 1) - (A - 1) * cs + sqA2alpha);
        n1 = 2 * A * ((A - 1) - (A + 1) * cs);
        n2 = A * ((A + 1) - (A - 1) * cs - sqA2alpha);
        d0 = (A + 1) + (A - 1) * cs + sqA2alpha;
        d1 = -2 * ((A - 1) + (A + 1) * cs);
        d2 = (A + 1) + (A - 1) * cs - sqA2alpha;
        break;
    case CEqBand::Peaking:
        n0 = 1 + alpha * A;
        n1 = -2 * cs;
        n2 = 1 - alpha * A;
        d0 = 1 + alpha / A;
        d1 = -2 * cs;
        d2 = 1 - alpha / A;
        break;
    case CEqBand::HighShelf:
        n0 = A * ((A + 1) + (A - 1) * cs + sqA2alpha);
        n1 = -2 * A * ((A - 1) + (A + 1) * cs);
        n2 = A * ((A + 1) + (A - 1) * cs - sqA2alpha);
        d0 = (A + 1) - (A - 1) * cs + sqA2alpha;
        d1 = 2 * ((A - 1) - (A + 1) * cs);
        d2 = (A + 1) - (A - 1) * cs - sqA2alpha;
        break;
    // This case and the ones below do not use A, so the gain has no effect on them.
    case CEqBand::LowPass:
        n0 = (1 - cs) / 2;
        n1 = 1 - cs;
        n2 = (1 - cs) / 2;
        d0 = 1 + alpha;
        d1 = -2 * cs;
        d2 = 1 - alpha;
        break;
    case CEqBand::HighPass:
        n0 = (1 + cs) / 2;
        n1 = -(1 + cs);
        n2 = (1 + cs) / 2;
        d0 = 1 + alpha;
        d1 = -2 * cs;
        d2 = 1 - alpha;
        break;
    case CEqBand::BandPass:
        n0 = alpha;
        n1 = 0;
        n2 = -alpha;
        d0 = 1 + alpha;
        d1 = -2 * cs;
        d2 = 1 - alpha;
        break;
    case CEqBand::Notch:
        n0 = 1;
        n1 = -2 * cs;
        n2 = 1;
        d0 = 1 + alpha;
        d1 = -2 * cs;
        d2 = 1 - alpha;
        break;
    default:
        // No filter is defined for other types: the band passes the signal.
        n0 = 1;
        n1 = n2 = d1 = d2 = 0;
        d0 = 1;
        break;
    }
    // Dividing by d0 makes the leading feedback coefficient 1, which is why only five values are
    // kept and process needs no division.
    out[0] = n0 / d0;
    out[1] = n1 / d0;
    out[2] = n2 / d0;
    out[3] = d1 / d0;
    out[4] = d2 / d0;
}

}  // namespace

void CEqBand::computeCoefficients() {
    float c[5];
    bandCoefficients(type, gain, frequency, q, sampleRate, c);
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];
    // Raised after the parameters are stored; the release pairs with the acquire in process, so a
    // block that sees the new number also sees the values written before it.
    version.fetch_add(1, std::memory_order_release);
}

void CEqBand::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const uint32_t v = version.load(std::memory_order_acquire);
    if (v != liveVersion) {
        liveVersion = v;
        bandCoefficients(type, gain, frequency, q, sampleRate, live);
    }
    const float c0 = live[0], c1 = live[1], c2 = live[2], d1 = live[3], d2 = live[4];
    float lx1 = xL1, lx2 = xL2, ly1 = yL1, ly2 = yL2;
    float rx1 = xR1, rx2 = xR2, ry1 = yR1, ry2 = yR2;
    for (int i = 0; i < n; ++i) {
        // Both inputs are read before either output is written, so the output buffers may be the
        // input buffers.
        const float l = inL[i], r = inR[i];
        // Paired terms cancel exactly when b = a (a peaking band at 0 dB is
        // bit-transparent), and the a1 pair comes last to keep the
        // loop-carried chain short.
        const float yl = (c0 * l + (c2 * lx2 - d2 * ly2)) + (c1 * lx1 - d1 * ly1);
        const float yr = (c0 * r + (c2 * rx2 - d2 * ry2)) + (c1 * rx1 - d1 * ry1);
        lx2 = lx1;
        lx1 = l;
        ly2 = ly1;
        ly1 = yl;
        rx2 = rx1;
        rx1 = r;
        ry2 = ry1;
        ry1 = yr;
        outL[i] = yl;
        outR[i] = yr;
    }
    xL1 = lx1;
    xL2 = lx2;
    // Only the output history passes through flushTiny: it feeds back into itself and can fade
    // over many blocks, while the input history is simply replaced by new samples.
    yL1 = flushTiny(ly1);
    yL2 = flushTiny(ly2);
    xR1 = rx1;
    xR2 = rx2;
    yR1 = flushTiny(ry1);
    yR2 = flushTiny(ry2);
}
