/*
 * Decodes a PNG through the image member, clearing the old result first; size and ok are set only
 * when the reader returns 1.
 */
#include "framework/gui/picture.h"

bool CPicture::decodeBytes(const uint8_t* data, int32_t size) {
    ok = false;
    width = height = 0;
    image.resetPng();
    return taken(image.readChunks(data, size));
}

bool CPicture::decode(CStream* stream) {
    ok = false;
    width = height = 0;
    image.resetPng();
    return taken(image.readChunks(stream));
}

bool CPicture::taken(int result) {
    if (result != 1) return false;
    width = image.pixelWidth;
    height = image.pixelHeight;
    ok = true;
    return true;
}

uint32_t CPicture::pixelWord(int32_t x, int32_t y) const {
    // Widened to 64 bits before multiplying; each pixel takes 4 bytes and rows have no padding.
    const uint8_t* p = image.pixels + ((int64_t)y * width + x) * 4;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
