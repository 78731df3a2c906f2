#include "halfband_oversampler.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "dsp_math.h"

namespace {

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// Odd-phase output over a history-prefixed buffer: for each i,
// sum_j c[j] (buf[i + P - 1 - j] + buf[i + P + j]) with j = 0..P-1. Four outputs a pass, the even and odd
// taps in two running sums: few enough registers for the 32-bit build's
// eight. P is a template argument, so the taps are written out.
template <int P>
void oddPhase(const float* buf, const float* c, float* out, int n) {
    __m128 c4[P];
    for (int j = 0; j < P; ++j) c4[j] = _mm_set1_ps(c[j]);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const float* lo = buf + i + P - 1;
        const float* hi = buf + i + P;
        __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
#pragma GCC unroll 8
        for (int j = 0; j + 2 <= P; j += 2) {
            a = _mm_add_ps(a, _mm_mul_ps(c4[j], _mm_add_ps(_mm_loadu_ps(lo - j), _mm_loadu_ps(hi + j))));
            b = _mm_add_ps(b, _mm_mul_ps(c4[j + 1], _mm_add_ps(_mm_loadu_ps(lo - j - 1), _mm_loadu_ps(hi + j + 1))));
        }
        if (P % 2) a = _mm_add_ps(a, _mm_mul_ps(c4[P - 1], _mm_add_ps(_mm_loadu_ps(lo - P + 1), _mm_loadu_ps(hi + P - 1))));
        _mm_storeu_ps(out + i, _mm_add_ps(a, b));
    }
    for (; i < n; ++i) {
        float even = 0.0f, odd = 0.0f;
        for (int j = 0; j + 2 <= P; j += 2) {
            even += c[j] * (buf[i + P - 1 - j] + buf[i + P + j]);
            odd += c[j + 1] * (buf[i + P - 2 - j] + buf[i + P + 1 + j]);
        }
        if (P % 2) even += c[P - 1] * (buf[i] + buf[i + 2 * P - 1]);
        out[i] = even + odd;
    }
}

typedef void (*OddPhaseFn)(const float*, const float*, float*, int);

// Index pairs - 1.
constexpr OddPhaseFn kOddPhase[CHalfbandStage::kMaxPairs] = {
    &oddPhase<1>, &oddPhase<2>,  &oddPhase<3>,  &oddPhase<4>,  &oddPhase<5>,  &oddPhase<6>,  &oddPhase<7>,  &oddPhase<8>,
    &oddPhase<9>, &oddPhase<10>, &oddPhase<11>, &oddPhase<12>, &oddPhase<13>, &oddPhase<14>, &oddPhase<15>, &oddPhase<16>};

}  // namespace

CHalfbandStage::CHalfbandStage(int p, double beta) {
    pairs = p < 1 ? 1 : (p > kMaxPairs ? kMaxPairs : p);
    history = 2 * pairs - 1;
    // Ideal half-band: h[0] = 1/2, h[m] = sin(pi m / 2) / (pi m) at odd m,
    // windowed over +-(2 pairs) where the window reaches the zero taps.
    const double span = 2.0 * pairs;
    double sum = 0.0;
    double c[kMaxPairs];
    for (int j = 0; j < pairs; ++j) {
        const int m = 2 * j + 1;
        const double ideal = std::sin(kPi * m / 2.0) / (kPi * m);
        const double r = m / span;
        const double w = besselI0(beta * std::sqrt(1.0 - r * r)) / besselI0(beta);
        c[j] = ideal * w;
        sum += 2.0 * c[j];
    }
    // Odd taps sum to 1/2 so that the DC gain is exactly 1.
    for (int j = 0; j < pairs; ++j) {
        const float v = static_cast<float>(c[j] * 0.5 / sum);
        coef[j] = v;
        coef2[j] = 2.0f * v;
    }
    reset();
}

void CHalfbandStage::reset() {
    std::memset(up, 0, sizeof(up));
    std::memset(even, 0, sizeof(even));
    std::memset(odd, 0, sizeof(odd));
}

void CHalfbandStage::upsample(const float* in, float* out, int n) {
    std::memcpy(up + history, in, sizeof(float) * n);
    float oddOut[kMaxFrames];
    kOddPhase[pairs - 1](up, coef2, oddOut, n);
    // The even phase is the input itself, delayed to the filter's centre.
    const float* centre = up + pairs - 1;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 e = _mm_loadu_ps(centre + i), o = _mm_loadu_ps(oddOut + i);
        _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(e, o));
        _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(e, o));
    }
    for (; i < n; ++i) {
        out[2 * i] = centre[i];
        out[2 * i + 1] = oddOut[i];
    }
    std::memmove(up, up + n, sizeof(float) * history);
}

void CHalfbandStage::upsampleSplit(const float* in, float* evenOut, float* oddOut, int n) {
    std::memcpy(up + history, in, sizeof(float) * n);
    kOddPhase[pairs - 1](up, coef2, oddOut, n);
    std::memcpy(evenOut, up + pairs - 1, sizeof(float) * n);
    std::memmove(up, up + n, sizeof(float) * history);
}

void CHalfbandStage::downsample(const float* in, float* out, int n) {
    float* e = even + history;
    float* o = odd + history;
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128 a = _mm_loadu_ps(in + 2 * k), b = _mm_loadu_ps(in + 2 * k + 4);
        _mm_storeu_ps(e + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(o + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; k < n; ++k) {
        e[k] = in[2 * k];
        o[k] = in[2 * k + 1];
    }
    filterDown(out, n);
}

void CHalfbandStage::downsampleSplit(const float* evenIn, const float* oddIn, float* out, int n) {
    std::memcpy(even + history, evenIn, sizeof(float) * n);
    std::memcpy(odd + history, oddIn, sizeof(float) * n);
    filterDown(out, n);
}

void CHalfbandStage::filterDown(float* out, int n) {
    // Centred on the even samples: the odd ones carry the taps.
    kOddPhase[pairs - 1](odd, coef, out, n);
    const float* centre = even + pairs;
    const __m128 half = _mm_set1_ps(0.5f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), _mm_mul_ps(half, _mm_loadu_ps(centre + i))));
    for (; i < n; ++i) out[i] += 0.5f * centre[i];
    std::memmove(even, even + n, sizeof(float) * history);
    std::memmove(odd, odd + n, sizeof(float) * history);
}
