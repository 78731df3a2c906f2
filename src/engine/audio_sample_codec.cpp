/*
 * Converts between the sample bytes of audio files and floats. Decoding picks one loop by bit
 * depth and byte order. Encoding goes from encodeFrames to a loop instantiated for one format,
 * which at 16 bits first runs an SSE2 pass over groups of eight frames and leaves the remainder to
 * putSample; both paths must give identical bits, or a sample's value would depend on its place in
 * the block. The last two functions rearrange raw bytes without going through floats.
 */
#include "audio_sample_codec.h"

#include <cstring>
#include <emmintrin.h>

namespace {

const float kInv15 = 1.0f / 32768.0f;
const float kInv31 = 1.0f / 2147483648.0f;

// Puts the sample in the upper 24 bits so that its sign bit becomes the int32's own and no sign
// extension is needed. Bytes FF FF FF give 0xFFFFFF00, which is -256, and over 2^31 that is
// -1/8388608.
inline int32_t topBytes24(uint8_t low, uint8_t mid, uint8_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(low) << 8 | static_cast<uint32_t>(mid) << 16 |
                                static_cast<uint32_t>(high) << 24);
}

inline float clampUnit(float v) {
    if (v >= 1.0f) return 1.0f;
    if (v <= -1.0f) return -1.0f;
    return v == v ? v : 0.0f;  // NaN would make the integer cast undefined
}

inline int32_t scaleInt(float v, float full) {
    // Truncated toward zero; full scale is symmetric (no -32768).
    return static_cast<int32_t>(clampUnit(v) * full);
}

}  // namespace

// Here samples counts single values, not frames. A bit depth other than 16, 24 or 32 leaves dst
// untouched.
void decodeSamples(const uint8_t* src, int samples, int bits, bool bigEndian, float* dst) {
    if (bits == 16) {
        if (bigEndian) {
            for (int i = 0; i < samples; ++i, src += 2) dst[i] = static_cast<int16_t>(src[0] << 8 | src[1]) * kInv15;
        } else {
            for (int i = 0; i < samples; ++i, src += 2) dst[i] = static_cast<int16_t>(src[1] << 8 | src[0]) * kInv15;
        }
    } else if (bits == 24) {
        if (bigEndian) {
            for (int i = 0; i < samples; ++i, src += 3) dst[i] = static_cast<float>(topBytes24(src[2], src[1], src[0])) * kInv31;
        } else {
            for (int i = 0; i < samples; ++i, src += 3) dst[i] = static_cast<float>(topBytes24(src[0], src[1], src[2])) * kInv31;
        }
    } else if (bits == 32) {
        if (bigEndian) {
            // AIFF's 32 bits are integers.
            for (int i = 0; i < samples; ++i, src += 4) {
                uint32_t u = static_cast<uint32_t>(src[0]) << 24 | src[1] << 16 | src[2] << 8 | src[3];
                dst[i] = static_cast<float>(static_cast<int32_t>(u)) * kInv31;
            }
        } else {
            for (int i = 0; i < samples; ++i, src += 4) {
                uint32_t u = src[0] | src[1] << 8 | src[2] << 16 | static_cast<uint32_t>(src[3]) << 24;
                // The bits are taken over as a float without a clamp, so values beyond 1.0 and NaN
                // reach dst as stored.
                memcpy(&dst[i], &u, 4);
            }
        }
    }
}

namespace {

// Writes one sample and returns the position after it, so calls can be chained.
template <int Bits, bool BigEndian>
inline uint8_t* putSample(uint8_t* p, float v) {
    if (Bits == 16) {
        uint16_t u = static_cast<uint16_t>(scaleInt(v, 32767.0f));
        if (BigEndian) { p[0] = u >> 8; p[1] = u & 0xFF; } else { p[0] = u & 0xFF; p[1] = u >> 8; }
        return p + 2;
    }
    if (Bits == 24) {
        // The low three bytes of the two's complement value are the 24-bit sample: -1.0 gives
        // -8388607, stored little-endian as 01 00 80.
        uint32_t u = static_cast<uint32_t>(scaleInt(v, 8388607.0f));
        if (BigEndian) { p[0] = (u >> 16) & 0xFF; p[1] = (u >> 8) & 0xFF; p[2] = u & 0xFF; }
        else { p[0] = u & 0xFF; p[1] = (u >> 8) & 0xFF; p[2] = (u >> 16) & 0xFF; }
        return p + 3;
    }
    uint32_t u;
    if (BigEndian) {
        // 2147483647 is not a float: scale in double so 1.0 stays below 2^31.
        double d = clampUnit(v);
        u = static_cast<uint32_t>(static_cast<int32_t>(d * 2147483647.0));
        p[0] = u >> 24; p[1] = (u >> 16) & 0xFF; p[2] = (u >> 8) & 0xFF; p[3] = u & 0xFF;
    } else {
        float c = clampUnit(v);
        memcpy(&u, &c, 4);
        p[0] = u & 0xFF; p[1] = (u >> 8) & 0xFF; p[2] = (u >> 16) & 0xFF; p[3] = u >> 24;
    }
    return p + 4;
}

// Eight samples clamped as clampUnit does (NaN to 0), scaled by 32767,
// truncated and packed: the same bits as putSample<16>.
inline __m128i pack16(__m128 a, __m128 b) {
    const __m128 one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f), full = _mm_set1_ps(32767.0f);
    // The mask clears NaN lanes before the clamp, since _mm_min_ps returns its second operand for
    // NaN and would turn them into 1.0.
    a = _mm_max_ps(_mm_min_ps(_mm_and_ps(a, _mm_cmpord_ps(a, a)), one), minusOne);
    b = _mm_max_ps(_mm_min_ps(_mm_and_ps(b, _mm_cmpord_ps(b, b)), one), minusOne);
    // The clamp keeps each value within +-32767, so the saturation in the pack never changes one.
    return _mm_packs_epi32(_mm_cvttps_epi32(_mm_mul_ps(a, full)), _mm_cvttps_epi32(_mm_mul_ps(b, full)));
}

template <bool BigEndian>
inline void store16(uint8_t* dst, __m128i v) {
    // Swaps the two bytes of each 16-bit lane.
    if (BigEndian) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}

// 16 bits, the usual render target, eight frames at a time; returns the
// frames done.
template <bool BigEndian>
int encode16Vector(const float* left, const float* right, int n, int channels, uint8_t* dst) {
    int i = 0;
    if (channels == 1) {
        const __m128 half = _mm_set1_ps(0.5f);
        for (; i + 8 <= n; i += 8, dst += 16) {
            const __m128 a = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(left + i), _mm_loadu_ps(right + i)), half);
            const __m128 b = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(left + i + 4), _mm_loadu_ps(right + i + 4)), half);
            store16<BigEndian>(dst, pack16(a, b));
        }
        return i;
    }
    for (; i + 8 <= n; i += 8, dst += 32) {
        const __m128i l = pack16(_mm_loadu_ps(left + i), _mm_loadu_ps(left + i + 4));
        const __m128i r = pack16(_mm_loadu_ps(right + i), _mm_loadu_ps(right + i + 4));
        // Interleaving gives l0 r0 to l3 r3 in the low half and frames 4 to 7 in the high half, 32
        // bytes for eight frames.
        store16<BigEndian>(dst, _mm_unpacklo_epi16(l, r));
        store16<BigEndian>(dst + 16, _mm_unpackhi_epi16(l, r));
    }
    return i;
}

template <int Bits, bool BigEndian>
void encodeLoop(const float* left, const float* right, int n, int channels, uint8_t* dst) {
    if (Bits == 16) {
        const int done = encode16Vector<BigEndian>(left, right, n, channels, dst);
        // Moves past what the vector pass wrote. With 20 stereo frames it did 16, dst advances 64
        // bytes and the loop below writes the last 4.
        left += done, right += done, n -= done;
        dst += done * 2 * channels;
    }
    // Any channel count other than 1 is written as two channels.
    if (channels == 1) {
        for (int i = 0; i < n; ++i) dst = putSample<Bits, BigEndian>(dst, (left[i] + right[i]) * 0.5f);
    } else {
        for (int i = 0; i < n; ++i) {
            dst = putSample<Bits, BigEndian>(dst, left[i]);
            dst = putSample<Bits, BigEndian>(dst, right[i]);
        }
    }
}

}  // namespace

void encodeFrames(const float* left, const float* right, int n, int bits, int channels, bool bigEndian,
                  uint8_t* dst) {
    // Depth and byte order form one key: 24-bit big-endian is 24 x 2 + 1 = 49. An unlisted depth
    // writes nothing.
    switch (bits * 2 + (bigEndian ? 1 : 0)) {
    case 32: encodeLoop<16, false>(left, right, n, channels, dst); break;
    case 33: encodeLoop<16, true>(left, right, n, channels, dst); break;
    case 48: encodeLoop<24, false>(left, right, n, channels, dst); break;
    case 49: encodeLoop<24, true>(left, right, n, channels, dst); break;
    case 64: encodeLoop<32, false>(left, right, n, channels, dst); break;
    case 65: encodeLoop<32, true>(left, right, n, channels, dst); break;
    default: break;
    }
}

void swapSamplesToLittleEndian(uint8_t* data, int64_t bytes, int bits) {
    if (bits == 16) {
        // The bound skips an incomplete sample at the end: with 5 bytes, two pairs are swapped and
        // the last byte stays.
        for (int64_t i = 0; i + 1 < bytes; i += 2) {
            uint8_t t = data[i]; data[i] = data[i + 1]; data[i + 1] = t;
        }
    } else if (bits == 24) {
        // Only the outer bytes trade places; the middle one is the same in both orders.
        for (int64_t i = 0; i + 2 < bytes; i += 3) {
            uint8_t t = data[i]; data[i] = data[i + 2]; data[i + 2] = t;
        }
    }
}

// The source byte becomes the high byte, which multiplies the value by 256 and keeps the sign:
// 0x80 (-128) becomes 00 80 (-32768). src and dst must not be the same buffer, because the first
// write would destroy src[0] before it is read.
void widen8To16(const uint8_t* src, int64_t n, uint8_t* dst) {
    for (int64_t i = 0; i < n; ++i) {
        dst[2 * i] = 0;
        dst[2 * i + 1] = src[i];
    }
}
