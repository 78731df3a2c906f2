/*
 * Puts the header fields, palette and keys back to their empty state, which is also how a new
 * image starts.
 */
#include "framework/gui/image.h"

#include <cstring>

CImage::CImage() {
    resetImage();
}

void CImage::resetImage() {
    width = height = bitDepth = colorType = 0;
    compression = filterMethod = interlace = 0;
    paletteCount = 0;
    std::memset(palette, 0, sizeof(palette));
    std::memset(paletteAlpha, 255, sizeof(paletteAlpha));
    transKey[0] = transKey[1] = transKey[2] = noKey;
    gamma = 100000;
}
