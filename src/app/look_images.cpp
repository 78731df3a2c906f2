/*
 * Builds the built-in icon as a palette run-length image, draws such images onto 32-bit pixels and
 * counts the frames of a knob strip. makeBuiltinIcon only fills the struct; blendPaletteImage
 * accepts any image of that form and therefore checks sizes, runs and indexes itself.
 */
#include "app/look_images.h"

#include "app/builtin_images.h"
#include "framework/gui/picture.h"

void makeBuiltinIcon(CPaletteRunImage* image) {
    image->format = 16;
    image->width = 20;
    image->height = 20;
    image->paletteCount = kBuiltinIconColors;
    for (int i = 0; i < kBuiltinIconColors; ++i) image->palette[i] = kBuiltinIconPalette[i];
    // One run a pixel.
    image->runCount = 400;
    // The length 1 sits in the low half and the index in the high half: index 5 becomes
    // 0x00050001.
    for (int i = 0; i < 400; ++i) image->runs[i] = 1u | (static_cast<uint32_t>(kBuiltinIconPixels[i]) << 16);
}

void blendPaletteImage(const CPaletteRunImage& image, uint8_t* pixels, int32_t stride, int32_t width, int32_t height) {
    if (!pixels || image.width <= 0 || image.height <= 0) return;
    // Multiplied in 64 bits, since two large 32-bit sizes would overflow.
    const int64_t total = static_cast<int64_t>(image.width) * image.height;
    int64_t at = 0;
    for (int32_t r = 0; r < image.runCount && r < 1024 && at < total; ++r) {
        const uint32_t run = image.runs[r];
        const int32_t length = static_cast<int32_t>(run & 0xFFFFu);
        const int32_t index = static_cast<int32_t>(run >> 16);
        for (int32_t k = 0; k < length && at < total; ++k, ++at) {
            // Skipping still advances at, so a bad index leaves the background showing and later
            // pixels keep their places.
            if (index >= image.paletteCount || index >= 256) continue;
            const int32_t x = static_cast<int32_t>(at % image.width), y = static_cast<int32_t>(at / image.width);
            if (x >= width || y >= height) continue;
            const uint32_t c = image.palette[index];
            const int alpha = static_cast<int>(c >> 24);
            uint8_t* p = pixels + static_cast<int64_t>(y) * stride + x * 4;
            // The palette has red in its lowest byte, the bitmap has blue first, hence the swapped
            // order below.
            const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
            if (alpha < 255) {
                p[0] = static_cast<uint8_t>(blendChannel(blue, p[0], alpha));
                p[1] = static_cast<uint8_t>(blendChannel(green, p[1], alpha));
                p[2] = static_cast<uint8_t>(blendChannel(red, p[2], alpha));
            } else {
                p[0] = static_cast<uint8_t>(blue);
                p[1] = static_cast<uint8_t>(green);
                p[2] = static_cast<uint8_t>(red);
            }
        }
    }
}

int32_t knobFrameCount(int32_t width, int32_t height) {
    if (width <= 0 || height < width) return 0;
    // Whole frames only: 64 x 1920 gives 30, and 64 x 100 gives 1.
    return height / width;
}
