#pragma once
// Sample bytes of WAV and AIFF files to floats and back.
// Reading: 16-bit / 32768, 24-bit and 32-bit integers as the top bytes of an
// int32 / 2^31, 32-bit little-endian data as IEEE floats.
// Writing: clamped to +-1, 16 and 24 bits scaled by 32767 and 8388607 and
// truncated; 32 bits float (little-endian) or int32 of v x 2147483647 (AIFF).

#include <cstdint>

// Converts frames x channels samples of the given layout to floats.
void decodeSamples(const uint8_t* src, int samples, int bits, bool bigEndian, float* dst);
// Writes n frames; a mono file takes (left + right) / 2.
void encodeFrames(const float* left, const float* right, int n, int bits, int channels, bool bigEndian,
                  uint8_t* dst);
// Brings big-endian 16 and 24-bit data into little-endian order in place
// (the in-memory form of an AIFF file).
void swapSamplesToLittleEndian(uint8_t* data, int64_t bytes, int bits);
// Widens signed 8-bit samples to 16-bit little-endian (dst holds 2 x n bytes).
void widen8To16(const uint8_t* src, int64_t n, uint8_t* dst);
