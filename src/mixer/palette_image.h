#pragma once
// A built-in image made by code: a palette of 32-bit colours (alpha in the
// top byte above 0x00BBGGRR) and runs (low 16 bits the length in pixels,
// high 16 bits the palette index) filling rows left to right, top to
// bottom. Only format 16 is drawn.

#include <cstdint>
#include <vector>

class CPaletteImage {
public:
    // Paints into 32-bit pixels (0x00RRGGBB words, as a DIB holds them) of
    // at least the image's size; alpha 255 overwrites, lower alphas blend
    // over what is there (alpha 0 keeps it).
    void drawTo(uint32_t* pixels, int pixelWidth, int pixelHeight, int strideWords) const;

    int32_t format = 16;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> runs;
};

// The knob image strip's source: `frames` frames of size x size stacked
// downwards, a dial whose pointer sweeps 300 degrees from lower left to
// lower right, drawn on a transparent ground.
CPaletteImage makeKnobImage(int size, int frames);
