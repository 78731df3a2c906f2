#pragma once
// The receiving end of an image decoder: the header and palette a decoder
// fills in, and three hooks through which the decompressed bytes arrive.
// A subclass turns the bytes into pixels (CPngImage).

#include <cstdint>

class CImage {
public:
    CImage();
    virtual ~CImage() {}

    // Called once after the header is known; false stops the decode.
    virtual bool prepare() { return true; }
    // The next decompressed byte; false stops the inflater.
    virtual bool putByte(uint8_t b) { return true; }
    // Called after the inflater has ended.
    virtual bool finish() { return true; }

    // Back to the state before any header: no palette, no keys, gamma 1.0.
    void resetImage();

    static constexpr int32_t noKey = 2147483647;

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 0;
    int32_t colorType = 0;
    int32_t compression = 0;
    int32_t filterMethod = 0;
    int32_t interlace = 0;
    int32_t paletteCount = 0;
    uint8_t palette[256 * 3];
    // Alpha of each palette entry from tRNS; 255 for entries it leaves out.
    uint8_t paletteAlpha[256];
    // Grey key in [0], or the red, green, blue key; noKey when absent.
    int32_t transKey[3];
    // Times 100000; stored only, never applied to the pixels.
    int32_t gamma = 100000;
};
