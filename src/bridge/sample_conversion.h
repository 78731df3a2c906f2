#pragma once
// Conversion between the driver's sample formats and 32-bit floats, once
// per channel and buffer switch. The four little-endian formats are
// converted; other known formats give silence, unknown codes are left
// alone on output.

#include <cstdint>

// ASIO sample type codes.
enum : int32_t {
    sampleInt16MSB = 0,
    sampleInt24MSB = 1,
    sampleInt32MSB = 2,
    sampleFloat32MSB = 3,
    sampleFloat64MSB = 4,
    sampleInt32MSB16 = 8,
    sampleInt32MSB24 = 11,
    sampleInt16LSB = 16,
    sampleInt24LSB = 17,
    sampleInt32LSB = 18,
    sampleFloat32LSB = 19,
    sampleFloat64LSB = 20,
    sampleInt32LSB16 = 24,
    sampleInt32LSB24 = 27,
};

// Bytes per sample of a known type code, 0 for an unknown one.
int sampleTypeBytes(int32_t type);

// Int16LSB /32768, Int24LSB /8388608, Int32LSB /2^31, Float32LSB bit for
// bit; any other type gives frames zeros.
void convertInputToFloat(float* destination, const void* source, int32_t type, int frames);

// Int16LSB x 32767.49999, Int24LSB x 8388607, Int32LSB x 2147483647.49999,
// each truncated toward zero and saturated to the format's range (NaN gives
// 0); Float32LSB bit for bit. The other known types get zero bytes, unknown
// codes nothing.
void convertFloatToOutput(const float* source, void* destination, int32_t type, int frames);
