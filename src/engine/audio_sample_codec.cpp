#include "audio_sample_codec.h"

#include <cstring>

namespace {

const float kInv15 = 1.0f / 32768.0f;
const float kInv31 = 1.0f / 2147483648.0f;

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
                memcpy(&dst[i], &u, 4);
            }
        }
    }
}

namespace {

template <int Bits, bool BigEndian>
inline uint8_t* putSample(uint8_t* p, float v) {
    if (Bits == 16) {
        uint16_t u = static_cast<uint16_t>(scaleInt(v, 32767.0f));
        if (BigEndian) { p[0] = u >> 8; p[1] = u & 0xFF; } else { p[0] = u & 0xFF; p[1] = u >> 8; }
        return p + 2;
    }
    if (Bits == 24) {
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

template <int Bits, bool BigEndian>
void encodeLoop(const float* left, const float* right, int n, int channels, uint8_t* dst) {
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
        for (int64_t i = 0; i + 1 < bytes; i += 2) {
            uint8_t t = data[i]; data[i] = data[i + 1]; data[i + 1] = t;
        }
    } else if (bits == 24) {
        for (int64_t i = 0; i + 2 < bytes; i += 3) {
            uint8_t t = data[i]; data[i] = data[i + 2]; data[i + 2] = t;
        }
    }
}

void widen8To16(const uint8_t* src, int64_t n, uint8_t* dst) {
    for (int64_t i = 0; i < n; ++i) {
        dst[2 * i] = 0;
        dst[2 * i + 1] = src[i];
    }
}
