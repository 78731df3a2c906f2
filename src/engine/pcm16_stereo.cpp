/*
 * Writes 2 x frames samples, left at the even indexes.
 */
#include "pcm16_stereo.h"

namespace {

inline int16_t toInt16(float x) {
    float v = x * 32767.0f;
    // NaN alone differs from itself; without this step the next line would turn it into -32768.
    v = v == v ? v : 0.0f;
    v = v > -32768.0f ? v : -32768.0f;
    v = v < 32767.0f ? v : 32767.0f;
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

}  // namespace

void floatToInt16Interleaved(const float* left, const float* right, int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = toInt16(left[i]);
        out[2 * i + 1] = toInt16(right[i]);
    }
}
