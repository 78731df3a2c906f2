/*
 * Converts one channel of driver samples to floats and back. The two converters at the end pick a
 * loop by type code; each loop takes blocks of four while they fit, then a scalar tail carries on
 * from the same index, so without SSE2 the tail does the whole job. Both paths follow the same
 * arithmetic, so a change to one belongs in the other too. Driver memory goes through memcpy or
 * unaligned loads and stores and needs no alignment, and nothing is kept between calls.
 */
#include "sample_conversion.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Runs on the driver's thread: one pass, no runtime calls, four samples at
// a time with SSE2 (both targets have it). The products are formed in
// double (exact for Int24, within one part in 2^53 for the others) and
// clamped before the conversion to int32, a single SSE2 instruction.

int sampleTypeBytes(int32_t type) {
    switch (type) {
    case sampleInt16MSB:
    case sampleInt16LSB:
        return 2;
    case sampleInt24MSB:
    case sampleInt24LSB:
        return 3;
    case sampleInt32MSB:
    case sampleFloat32MSB:
    case sampleInt32LSB:
    case sampleFloat32LSB:
        return 4;
    case sampleFloat64MSB:
    case sampleFloat64LSB:
        return 8;
    default:
        // The ranges also take in the codes between the named ends: 9 and 10 give 4 bytes, 12
        // gives 0.
        if ((type >= sampleInt32MSB16 && type <= sampleInt32MSB24) ||
            (type >= sampleInt32LSB16 && type <= sampleInt32LSB24))
            return 4;
        return 0;
    }
}

namespace {

inline int32_t scaled(float x, double scale, double lo, double hi) {
    double v = static_cast<double>(x) * scale;
    // Must come before the clamp: a NaN fails v > lo and would otherwise turn into lo, a
    // full-scale negative sample.
    v = v == v ? v : 0.0;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return static_cast<int32_t>(v);
}

#if defined(__SSE2__)
// Four samples at a time, the same rule as scaled(): in double, NaN to 0,
// clamped, truncated.
struct Scale4 {
    __m128d scale, lo, hi;
    Scale4(double s, double l, double h) : scale(_mm_set1_pd(s)), lo(_mm_set1_pd(l)), hi(_mm_set1_pd(h)) {}
    __m128d one(__m128d v) const {
        v = _mm_mul_pd(v, scale);
        // The compare gives all ones for a number and all zeros for a NaN, so the AND turns NaN
        // into 0.0. As in scaled(), this precedes the clamp, because max would return lo for a
        // NaN.
        v = _mm_and_pd(v, _mm_cmpord_pd(v, v));
        return _mm_min_pd(_mm_max_pd(v, lo), hi);
    }
    __m128i four(const float* s) const {
        __m128 x = _mm_loadu_ps(s);
        // Each conversion fills only the low two lanes, so the upper pair of floats is moved down
        // for the second one and the two halves are joined in sample order.
        __m128i a = _mm_cvttpd_epi32(one(_mm_cvtps_pd(x)));
        __m128i b = _mm_cvttpd_epi32(one(_mm_cvtps_pd(_mm_movehl_ps(x, x))));
        return _mm_unpacklo_epi64(a, b);
    }
};
#endif

void int16ToFloat(float* d, const unsigned char* s, int frames) {
    int i = 0;
#if defined(__SSE2__)
    const __m128 k = _mm_set1_ps(1.0f / 32768.0f);
    for (; i + 4 <= frames; i += 4) {
        __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 2 * i));
        // Doubling each 16-bit value and shifting right arithmetically extends its sign: 0x8000
        // becomes 0x80008000, then 0xFFFF8000, which is -32768 and scales to -1.0.
        v = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        _mm_storeu_ps(d + i, _mm_mul_ps(_mm_cvtepi32_ps(v), k));
    }
#endif
    for (; i < frames; ++i) {
        int16_t v;
        std::memcpy(&v, s + 2 * i, 2);
        d[i] = static_cast<float>(v) * (1.0f / 32768.0f);
    }
}

void int24ToFloat(float* d, const unsigned char* s, int frames) {
    int i = 0;
#if defined(__SSE2__)
    // Four samples are three little-endian words; each sample goes to the
    // top three bytes of an int32.
    const __m128 k = _mm_set1_ps(1.0f / 2147483648.0f);
    for (; i + 4 <= frames; i += 4) {
        uint32_t w[3];
        std::memcpy(w, s + 3 * i, 12);
        // The arguments run from sample 3 down to sample 0. Sample 1, for example, has its low
        // byte at the top of w[0] and its other two in the low half of w[1].
        __m128i v = _mm_set_epi32(static_cast<int32_t>(w[2] & 0xFFFFFF00u),
                                  static_cast<int32_t>(((w[1] >> 16) << 8) | (w[2] << 24)),
                                  static_cast<int32_t>(((w[0] >> 24) << 8) | (w[1] << 16)),
                                  static_cast<int32_t>(w[0] << 8));
        _mm_storeu_ps(d + i, _mm_mul_ps(_mm_cvtepi32_ps(v), k));
    }
#endif
    for (; i < frames; ++i) {
        const unsigned char* p = s + 3 * i;
        uint32_t u = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                     (static_cast<uint32_t>(p[2]) << 24);
        // The shift into the top bytes multiplies by 256 and sets the sign, so dividing by 2^31
        // equals dividing the 24-bit value by 2^23: 0x400000 becomes 0x40000000 and gives 0.5.
        d[i] = static_cast<float>(static_cast<int32_t>(u)) * (1.0f / 2147483648.0f);
    }
}

void int32ToFloat(float* d, const unsigned char* s, int frames) {
    int i = 0;
#if defined(__SSE2__)
    // A float holds 24 significant bits, so large samples are rounded: 2147483647 comes out as
    // exactly 1.0.
    const __m128 k = _mm_set1_ps(1.0f / 2147483648.0f);
    for (; i + 4 <= frames; i += 4)
        _mm_storeu_ps(d + i,
                      _mm_mul_ps(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i))), k));
#endif
    for (; i < frames; ++i) {
        int32_t v;
        std::memcpy(&v, s + 4 * i, 4);
        d[i] = static_cast<float>(v) * (1.0f / 2147483648.0f);
    }
}

// The ranges are one step longer on the negative side, but -1.0 scales to -32767.49999 and
// truncates to -32767. The lowest code of each format is reached only by input beyond -1.0.
constexpr double kScale16 = 32767.49999, kLo16 = -32768.0, kHi16 = 32767.0;
constexpr double kScale24 = 8388607.0, kLo24 = -8388608.0, kHi24 = 8388607.0;
constexpr double kScale32 = 2147483647.49999, kLo32 = -2147483648.0, kHi32 = 2147483647.0;

void floatToInt16(const float* s, unsigned char* d, int frames) {
    int i = 0;
#if defined(__SSE2__)
    const Scale4 k(kScale16, kLo16, kHi16);
    for (; i + 4 <= frames; i += 4) {
        __m128i v = k.four(s + i);
        // The values are already clamped, so the saturating pack merely narrows them; the low
        // eight bytes are the four samples.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 2 * i), _mm_packs_epi32(v, v));
    }
#endif
    for (; i < frames; ++i) {
        int16_t v = static_cast<int16_t>(scaled(s[i], kScale16, kLo16, kHi16));
        std::memcpy(d + 2 * i, &v, 2);
    }
}

// Low byte first. The dropped top byte is only a copy of the sign while v is within the 24-bit
// range: -2 is stored as FE FF FF.
inline void store24(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
}

void floatToInt24(const float* s, unsigned char* d, int frames) {
    int i = 0;
#if defined(__SSE2__)
    const Scale4 k(kScale24, kLo24, kHi24);
    for (; i + 4 <= frames; i += 4) {
        uint32_t v[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v), k.four(s + i));
        // The masks below strip the sign bits of negative samples, which would otherwise overwrite
        // the neighbouring sample's bytes in the same word.
        unsigned char* p = d + 3 * i;
        // Three little-endian words hold the four samples' twelve bytes.
        uint32_t w0 = (v[0] & 0xFFFFFF) | (v[1] << 24);
        uint32_t w1 = ((v[1] >> 8) & 0xFFFF) | (v[2] << 16);
        uint32_t w2 = ((v[2] >> 16) & 0xFF) | (v[3] << 8);
        std::memcpy(p, &w0, 4);
        std::memcpy(p + 4, &w1, 4);
        std::memcpy(p + 8, &w2, 4);
    }
#endif
    for (; i < frames; ++i) store24(d + 3 * i, static_cast<uint32_t>(scaled(s[i], kScale24, kLo24, kHi24)));
}

void floatToInt32(const float* s, unsigned char* d, int frames) {
    int i = 0;
#if defined(__SSE2__)
    const Scale4 k(kScale32, kLo32, kHi32);
    for (; i + 4 <= frames; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), k.four(s + i));
#endif
    for (; i < frames; ++i) {
        int32_t v = scaled(s[i], kScale32, kLo32, kHi32);
        std::memcpy(d + 4 * i, &v, 4);
    }
}

}  // namespace

void convertInputToFloat(float* destination, const void* source, int32_t type, int frames) {
    if (!destination || frames <= 0) return;
    const unsigned char* s = static_cast<const unsigned char*>(source);
    // A missing source is given a code that matches no case, so it ends in the default branch and
    // yields silence.
    if (!s) type = -1;
    switch (type) {
    case sampleInt16LSB:
        int16ToFloat(destination, s, frames);
        break;
    case sampleInt24LSB:
        int24ToFloat(destination, s, frames);
        break;
    case sampleInt32LSB:
        int32ToFloat(destination, s, frames);
        break;
    case sampleFloat32LSB:
        // No clamp here: NaN and values beyond 1.0 reach the caller unchanged.
        std::memcpy(destination, s, sizeof(float) * static_cast<size_t>(frames));
        break;
    default:
        std::memset(destination, 0, sizeof(float) * static_cast<size_t>(frames));
        break;
    }
}

void convertFloatToOutput(const float* source, void* destination, int32_t type, int frames) {
    // Unlike on input, a missing source writes nothing, so the destination keeps its old content.
    if (!source || !destination || frames <= 0) return;
    unsigned char* d = static_cast<unsigned char*>(destination);
    switch (type) {
    case sampleInt16LSB:
        floatToInt16(source, d, frames);
        break;
    case sampleInt24LSB:
        floatToInt24(source, d, frames);
        break;
    case sampleInt32LSB:
        floatToInt32(source, d, frames);
        break;
    case sampleFloat32LSB:
        std::memcpy(d, source, sizeof(float) * static_cast<size_t>(frames));
        break;
    default: {
        // The size must come from the type, as zeroing too little would leave old samples: 64
        // frames of Float64 need 512 bytes. Zero bytes mean silence in either byte order.
        int bytes = sampleTypeBytes(type);
        if (bytes > 0) std::memset(d, 0, static_cast<size_t>(bytes) * static_cast<size_t>(frames));
        break;
    }
    }
}
