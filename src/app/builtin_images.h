#pragma once
// The program's own built-in images (scripts/make-builtin-images): the
// 58 x 58 logo and the 64 x 1920 rotary-knob filmstrip as RGBA PNG files,
// and the 20 x 20 icon as a palette and one palette index per pixel.

#include <cstdint>

constexpr int kBuiltinIconColors = 31;
extern const uint8_t kBuiltinLogoPng[];
extern const uint8_t kBuiltinKnobPng[];
extern const uint32_t kBuiltinIconPalette[kBuiltinIconColors];
extern const uint8_t kBuiltinIconPixels[400];
// Byte counts of the two PNG files.
extern const int32_t kBuiltinLogoPngSize;
extern const int32_t kBuiltinKnobPngSize;
