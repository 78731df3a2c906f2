#pragma once
// The images the main window derives from its look, apart from the
// windows: the built-in icon as a palette run-length image and its blend
// onto a bitmap's pixels, and the frames of a rotary-knob filmstrip.

#include <cstdint>

// A palette run-length image: colours 0xAABBGGRR (alpha 0 transparent to
// 255 opaque); each run is a 32-bit word, the length in the low 16 bits
// and the palette index in the high 16, filling the pixels row by row.
struct CPaletteRunImage {
    int32_t format = 16;
    int32_t width = 0;
    int32_t height = 0;
    int32_t paletteCount = 0;
    uint32_t palette[256] = {};
    int32_t runCount = 0;
    uint32_t runs[1024] = {};
};

// The program's 20 x 20 icon: 31 colours, 400 runs.
void makeBuiltinIcon(CPaletteRunImage* image);

// Blends the image onto 32-bit pixels (blue, green, red, unused; stride
// bytes a row) of a width x height area with its top-left corner at the
// first pixel: a colour with alpha below 255 mixes each channel as
// alpha x colour / 255 + (255 - alpha) x background / 255; opaque colours
// are written as they are. Runs and indexes outside the image or the
// palette are passed over.
void blendPaletteImage(const CPaletteRunImage& image, uint8_t* pixels, int32_t stride, int32_t width, int32_t height);

// The frames of a knob filmstrip of square frames stacked downwards:
// height / width, or 0 for an image no frame can be cut from (no width,
// or wider than high): the caller then keeps the built-in strip.
int32_t knobFrameCount(int32_t width, int32_t height);
