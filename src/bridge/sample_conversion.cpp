#include "sample_conversion.h"

#include <cstring>

// Runs on the driver's thread: one pass, no runtime calls. The products are
// formed in double (exact for Int24, within one part in 2^53 for the
// others) and clamped before the conversion to int32, which is a single
// SSE2 instruction on both targets.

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
        if ((type >= sampleInt32MSB16 && type <= sampleInt32MSB24) ||
            (type >= sampleInt32LSB16 && type <= sampleInt32LSB24))
            return 4;
        return 0;
    }
}

namespace {

inline int32_t scaled(float x, double scale, double lo, double hi) {
    double v = static_cast<double>(x) * scale;
    v = v == v ? v : 0.0;
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    return static_cast<int32_t>(v);
}

void int16ToFloat(float* d, const unsigned char* s, int frames) {
    for (int i = 0; i < frames; ++i) {
        int16_t v;
        std::memcpy(&v, s + 2 * i, 2);
        d[i] = static_cast<float>(v) * (1.0f / 32768.0f);
    }
}

void int24ToFloat(float* d, const unsigned char* s, int frames) {
    for (int i = 0; i < frames; ++i) {
        const unsigned char* p = s + 3 * i;
        uint32_t u = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                     (static_cast<uint32_t>(p[2]) << 24);
        d[i] = static_cast<float>(static_cast<int32_t>(u)) * (1.0f / 2147483648.0f);
    }
}

void int32ToFloat(float* d, const unsigned char* s, int frames) {
    for (int i = 0; i < frames; ++i) {
        int32_t v;
        std::memcpy(&v, s + 4 * i, 4);
        d[i] = static_cast<float>(v) * (1.0f / 2147483648.0f);
    }
}

void floatToInt16(const float* s, unsigned char* d, int frames) {
    for (int i = 0; i < frames; ++i) {
        int16_t v = static_cast<int16_t>(scaled(s[i], 32767.49999, -32768.0, 32767.0));
        std::memcpy(d + 2 * i, &v, 2);
    }
}

void floatToInt24(const float* s, unsigned char* d, int frames) {
    for (int i = 0; i < frames; ++i) {
        uint32_t v = static_cast<uint32_t>(scaled(s[i], 8388607.0, -8388608.0, 8388607.0));
        unsigned char* p = d + 3 * i;
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
    }
}

void floatToInt32(const float* s, unsigned char* d, int frames) {
    for (int i = 0; i < frames; ++i) {
        int32_t v = scaled(s[i], 2147483647.49999, -2147483648.0, 2147483647.0);
        std::memcpy(d + 4 * i, &v, 4);
    }
}

}  // namespace

void convertInputToFloat(float* destination, const void* source, int32_t type, int frames) {
    if (!destination || frames <= 0) return;
    const unsigned char* s = static_cast<const unsigned char*>(source);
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
        std::memcpy(destination, s, sizeof(float) * static_cast<size_t>(frames));
        break;
    default:
        std::memset(destination, 0, sizeof(float) * static_cast<size_t>(frames));
        break;
    }
}

void convertFloatToOutput(const float* source, void* destination, int32_t type, int frames) {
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
        int bytes = sampleTypeBytes(type);
        if (bytes > 0) std::memset(d, 0, static_cast<size_t>(bytes) * static_cast<size_t>(frames));
        break;
    }
    }
}
