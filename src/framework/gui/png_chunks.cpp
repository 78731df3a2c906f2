/*
 * Walks the chunks of a PNG held in memory, copies header, palette and transparency into the image
 * and joins the compressed data into one buffer. Only after the walk is the image prepared and the
 * buffer inflated into it. A stream is first read into memory and then takes the same path.
 */
#include <cstring>
#include <vector>

#include "framework/base/stream.h"
#include "framework/gui/inflate.h"
#include "framework/gui/png_image.h"

namespace {

int32_t readBE32(const uint8_t* p) {
    // The bytes are widened to unsigned before shifting; a top byte of 128 or more gives a
    // negative result, which pngReadChunk refuses as a length.
    return (int32_t)((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]);
}

}  // namespace

bool pngCheckSignature(const uint8_t* data, int32_t size, int32_t* pos) {
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size - *pos < 8) {
        *pos = size;
        return false;
    }
    bool ok = std::memcmp(data + *pos, signature, 8) == 0;
    *pos += 8;
    return ok;
}

bool pngReadChunk(const uint8_t* data, int32_t size, int32_t* pos, CPngChunk* chunk) {
    if (size - *pos < 8) return false;
    chunk->length = readBE32(data + *pos);
    std::memcpy(chunk->type, data + *pos + 4, 4);
    chunk->type[4] = 0;
    // Compares by subtracting from what is left, so a huge length cannot overflow a sum. The final
    // 4 bytes are the CRC: with 20 bytes left, a length of 8 passes and 9 fails.
    if (chunk->length < 0 || size - *pos - 8 < chunk->length || size - *pos - 8 - chunk->length < 4) return false;
    chunk->data = data + *pos + 8;
    *pos += 12 + chunk->length;  // the CRC is skipped, never checked
    return true;
}

void pngReadHeader(const uint8_t* bytes, CImage* image) {
    image->width = readBE32(bytes);
    image->height = readBE32(bytes + 4);
    image->bitDepth = bytes[8];
    image->colorType = bytes[9];
    image->compression = bytes[10];
    image->filterMethod = bytes[11];
    image->interlace = bytes[12];
}

bool pngSetPalette(CImage* image, int32_t length, const uint8_t* bytes) {
    if (length % 3 != 0) return false;
    int32_t n = length / 3;
    // A length of 900 means 300 colours, of which the first 256 are kept.
    if (n > 256) n = 256;  // an 8-bit index reaches no further
    std::memcpy(image->palette, bytes, (size_t)n * 3);
    image->paletteCount = n;
    return true;
}

bool pngSetTransparency(CImage* image, int32_t length, const uint8_t* bytes, int32_t colorType) {
    switch (colorType) {
    case 0:
        if (length < 2) return false;
        // Keys are two bytes, high byte first: 1 and 44 give 300.
        image->transKey[0] = bytes[0] << 8 | bytes[1];
        return true;
    case 2:
        if (length < 6) return false;
        for (int i = 0; i < 3; i++) image->transKey[i] = bytes[i * 2] << 8 | bytes[i * 2 + 1];
        return true;
    case 3:
        // One alpha byte per palette entry, in palette order; entries
        // beyond the chunk stay opaque.
        for (int32_t i = 0; i < length && i < 256; i++) image->paletteAlpha[i] = bytes[i];
        return true;
    default:
        return false;
    }
}

int CPngImage::readChunks(const uint8_t* data, int32_t size) {
    int32_t pos = 0;
    if (!data || size < 0 || !pngCheckSignature(data, size, &pos)) return -1;

    std::vector<uint8_t> imageData;
    CPngChunk chunk;
    while (pngReadChunk(data, size, &pos, &chunk)) {
        const char* t = chunk.type;
        if (!std::strcmp(t, "IHDR")) {
            if (chunk.length >= 13) pngReadHeader(chunk.data, this);
        } else if (!std::strcmp(t, "PLTE")) {
            if (!pngSetPalette(this, chunk.length, chunk.data)) return -1;
        } else if (!std::strcmp(t, "IDAT")) {
            // The compressed stream may be split between chunks at any byte, so the pieces are
            // joined in file order.
            imageData.insert(imageData.end(), chunk.data, chunk.data + chunk.length);
        } else if (!std::strcmp(t, "gAMA")) {
            if (chunk.length >= 4) gamma = readBE32(chunk.data);
        } else if (!std::strcmp(t, "tRNS")) {
            // Uses the colour type read so far, so the header chunk has to come before this one.
            pngSetTransparency(this, chunk.length, chunk.data, colorType);
        } else if (!std::strcmp(t, "IEND")) {
            break;
        }
    }

    // Set before prepare, which weighs the claimed image size against it.
    compressedBytes = (int64_t)imageData.size();
    if (prepare()) {
        inflateZlib((int32_t)imageData.size(), imageData.data(), this);
        finish();
    }
    return 1;
}

int CPngImage::readChunks(CStream* stream) {
    if (!stream) return -1;
    int32_t n = stream->getSize() - stream->tell();
    if (n < 0) n = 0;
    std::vector<uint8_t> file((size_t)n);
    // Only the bytes really read are passed on; an empty or failed read becomes size 0, which
    // fails the signature check.
    n = n > 0 ? stream->read(file.data(), n) : 0;
    return readChunks(file.data(), n < 0 ? 0 : n);
}
