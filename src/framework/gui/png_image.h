#pragma once
// PNG decoding: the chunk reader gathers the image data, the inflater
// pushes the decompressed bytes one at a time, and the image unfilters and
// converts each pixel as soon as its bytes are complete.
//
// Output pixels are 4 bytes each, red, green, blue, alpha, rows top to
// bottom: read as a little-endian word, alpha << 24 | the 0x00BBGGRR colour.

#include <cstdint>
#include <vector>

#include "framework/gui/image.h"

class CStream;

class CPngImage : public CImage {
public:
    CPngImage() {}
    ~CPngImage() override;
    CPngImage(const CPngImage&) = delete;
    CPngImage& operator=(const CPngImage&) = delete;

    bool prepare() override;
    bool putByte(uint8_t b) override;

    // Decodes a whole PNG file held in memory. -1 for a bad signature or a
    // bad palette; otherwise 1, also when the image was refused (pixelWidth
    // stays 0) or its data was cut short (the pixels decoded so far stay).
    int readChunks(const uint8_t* data, int32_t size);
    // The same for a PNG read from the stream's position to its end.
    int readChunks(CStream* stream);

    // Frees the pixels and returns to the state after construction.
    void resetPng();

    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    uint8_t* pixels = nullptr;
    bool ownsPixels = true;

    // Decoding state. column is -1 while the next byte is a row's filter type.
    int32_t column = -1;
    int32_t row = 0;
    int32_t filterType = 0;
    int32_t pass = 1;

    // Largest image accepted, in pixels (a 4096 x 4096 picture).
    static constexpr int64_t maxPixels = 4096 * 4096;
    // The compressed image data the chunks hold, -1 while unknown. An image
    // whose rows need more bytes than so much data can inflate to is
    // refused before its pixels are made: deflate gives at most 258 bytes
    // for two bits, so a valid file is never refused, and a header of a
    // few bytes cannot claim 64 MB of pixels.
    int64_t compressedBytes = -1;
    static constexpr int64_t maxInflateRatio = 1032;

private:
    bool startPass();
    void putPixel(const uint8_t* p, int32_t x);
    void putSubBytePixels(uint8_t b, int32_t firstColumn);
    void endRow();

    std::vector<uint8_t> rowBuffer;
    std::vector<uint8_t> previousRow;
    int32_t byteIndex = 0;    // bytes of the current row received
    int32_t rowBytes = 0;     // bytes of one row of the current pass
    int32_t pixelBytes = 1;   // filter unit: bytes per pixel, at least 1
    int32_t passWidth = 0;
    int32_t passHeight = 0;
    bool allDone = false;
};

// The PNG building blocks over a file held in memory; pos is advanced.
bool pngCheckSignature(const uint8_t* data, int32_t size, int32_t* pos);
struct CPngChunk {
    int32_t length;
    char type[5];
    const uint8_t* data;
};
// False when the length, type, data or CRC is cut short (or the length is negative).
bool pngReadChunk(const uint8_t* data, int32_t size, int32_t* pos, CPngChunk* chunk);
void pngReadHeader(const uint8_t* bytes, CImage* image);
// False when the length is not a multiple of 3.
bool pngSetPalette(CImage* image, int32_t length, const uint8_t* bytes);
// False when the chunk is too short or the colour type has no keys.
bool pngSetTransparency(CImage* image, int32_t length, const uint8_t* bytes, int32_t colorType);
