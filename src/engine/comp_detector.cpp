#include "comp_detector.h"

#include <cmath>
#include <emmintrin.h>

#include "dsp_math.h"

void CTimeConstant::recompute() { coefficient = std::exp(-1000.0 / (time * sampleRate)); }

CAttackRelease::CAttackRelease(double attackMs, double releaseMs, double rate)
    : attack(attackMs, rate), release(releaseMs, rate) {}

void CAttackRelease::setSampleRate(double rate) {
    attack.setSampleRate(rate);
    release.setSampleRate(rate);
}

CCompDetector::CCompDetector(double attackMs, double releaseMs, double rate)
    : CAttackRelease(attackMs, releaseMs, rate), thresholdDb(0.0), ratio(1.0), makeUp(1.0), gainDb(0.0),
      envDb(kDcOffset), autoRatio(0), backupRatio(1.0) {}

void CCompDetector::setGain(double db) {
    gainDb = db;
    makeUp = std::pow(10.0, db / 20.0);
}

CRmsCompDetector::CRmsCompDetector(double attackMs, double releaseMs, double rate)
    : CCompDetector(attackMs, releaseMs, rate), window(5.0, rate), meanSquare(kDcOffset) {}

void CRmsCompDetector::setSampleRate(double rate) {
    CCompDetector::setSampleRate(rate);
    window.setSampleRate(rate);
}

void CRmsCompDetector::reset() {
    CCompDetector::reset();
    meanSquare = kDcOffset;
}

// The mean square and the envelope are each a recurrence from sample to
// sample. They run in one loop a piece apart (the envelope of piece p - 1
// beside the mean square of piece p), so the processor overlaps the two
// chains; the logarithms and powers go two at a time in between. The same
// operations on the same values as one pass after another.
void CRmsCompDetector::gains(const float* left, const float* right, double* gain, int n) {
    constexpr int kPiece = 16;  // even: the logarithms pair the same samples
    constexpr double kDbPerLog2 = 6.020599913279624;   // 20 log10(2)
    constexpr double kLog2PerDb = 0.16609640474436813;  // log2(10) / 20
    const double windowC = window.coefficient;
    double ms = meanSquare;
    auto meanSquareStep = [&](int i) {
        const double l = left[i], r = right[i];
        const double sq = l * l + r * r + kDcOffset;
        ms = sq + windowC * (ms - sq);
        gain[i] = ms;
    };
    // The level above the threshold (zero below it), kept off exact zero.
    const __m128d dc = _mm_set1_pd(kDcOffset), threshold = _mm_set1_pd(thresholdDb);
    const __m128d dbPerLog2 = _mm_set1_pd(kDbPerLog2), zero = _mm_setzero_pd();
    auto levels = [&](int from, int to) {
        int i = from;
        for (; i + 2 <= to; i += 2) {
            const __m128d rms = _mm_sqrt_pd(_mm_loadu_pd(gain + i));
            const __m128d over = _mm_sub_pd(_mm_mul_pd(dbPerLog2, fastLog2x2(_mm_add_pd(rms, dc))), threshold);
            _mm_storeu_pd(gain + i, _mm_add_pd(_mm_and_pd(over, _mm_cmpgt_pd(over, zero)), dc));
        }
        for (; i < to; ++i) {
            const __m128d rms = _mm_sqrt_sd(zero, _mm_set_sd(gain[i]));
            const __m128d over = _mm_sub_sd(_mm_mul_sd(dbPerLog2, _mm_set_sd(fastLog2(_mm_cvtsd_f64(_mm_add_sd(rms, dc))))), threshold);
            _mm_store_sd(gain + i, _mm_add_sd(_mm_and_pd(over, _mm_cmpgt_sd(over, zero)), dc));
        }
    };
    // Attack above the envelope, release below, picked by a mask: near its
    // balance the detector switches between them unpredictably.
    const __m128d attackC = _mm_set_sd(attack.coefficient), releaseC = _mm_set_sd(release.coefficient);
    __m128d env = _mm_set_sd(envDb);
    auto envelopeStep = [&](int i) {
        const __m128d over = _mm_load_sd(gain + i);
        const __m128d rising = _mm_cmpgt_sd(over, env);
        const __m128d c = _mm_or_pd(_mm_and_pd(rising, attackC), _mm_andnot_pd(rising, releaseC));
        env = _mm_add_sd(over, _mm_mul_sd(c, _mm_sub_sd(env, over)));
        _mm_store_sd(gain + i, env);
    };

    int first = n < kPiece ? n : kPiece;
    for (int i = 0; i < first; ++i) meanSquareStep(i);
    levels(0, first);
    for (int at = first; at < n; at += kPiece) {
        const int len = n - at < kPiece ? n - at : kPiece;
        const int prev = at - kPiece;
        int i = 0;
        for (; i < len; ++i) {
            meanSquareStep(at + i);
            envelopeStep(prev + i);
        }
        for (; i < kPiece; ++i) envelopeStep(prev + i);
        levels(at, at + len);
        first = at + len;
    }
    for (int i = first - ((first - 1) % kPiece + 1); i < first; ++i) envelopeStep(i);
    meanSquare = ms;
    envDb = _mm_cvtsd_f64(env);

    const __m128d slope = _mm_set1_pd(ratio - 1.0), log2PerDb = _mm_set1_pd(kLog2PerDb);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d e = _mm_loadu_pd(gain + i);
        _mm_storeu_pd(gain + i, fastExp2x2(_mm_mul_pd(_mm_mul_pd(_mm_sub_pd(e, dc), slope), log2PerDb)));
    }
    for (; i < n; ++i) gain[i] = fastExp2((gain[i] - kDcOffset) * (ratio - 1.0) * kLog2PerDb);
}
