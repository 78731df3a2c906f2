#pragma once
// One decoded PNG image, alpha-blended onto canvases.

#include <cstdint>

#include "framework/gui/png_image.h"

class CCanvas;
class CStream;
class CBitmap;

class CPicture {
public:
    CPicture() {}
    explicit CPicture(CStream* stream) { decode(stream); }
    CPicture(const uint8_t* data, int32_t size) { decodeBytes(data, size); }
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Decodes a PNG file held in memory; ok unless the signature or the
    // palette is bad. A refused image is ok with width and height 0.
    bool decodeBytes(const uint8_t* data, int32_t size);
    // The same for a PNG read from the stream's position.
    bool decode(CStream* stream);

    // The picture's colour (0x00BBGGRR) and alpha at (x, y), inside the picture.
    uint32_t pixelWord(int32_t x, int32_t y) const;

    // Top-left corner at the canvas's local (0, 0); nothing when not ok.
    void blendOnto(CCanvas* canvas) const;
    void blendOntoBitmap(CBitmap* bitmap) const;

    bool ok = false;
    CPngImage image;
    int32_t width = 0;
    int32_t height = 0;

private:
    bool taken(int readResult);
};

// One channel of source over destination with the source's alpha, each
// product divided by 255 and truncated.
inline int blendChannel(int source, int destination, int alpha) {
    return source * alpha / 255 + (255 - alpha) * destination / 255;
}
