#pragma once
// Two float channels to interleaved 16-bit samples for the DirectSound
// buffer: sample x 32767, truncated toward zero (1.0 -> 32767, -1.0 ->
// -32767). Beyond full scale it saturates instead of wrapping into a
// full-scale click; NaN gives 0. Audio thread; no runtime calls.

#include <cstdint>

void floatToInt16Interleaved(const float* left, const float* right, int16_t* out, int frames);
