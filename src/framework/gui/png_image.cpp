/*
 * Turns inflated PNG bytes into RGBA pixels, one byte at a time. prepare checks the header,
 * allocates the pixels and row buffers and starts the first pass. putByte then takes each row as a
 * filter byte followed by data, undoes the filter and writes pixels as they complete. endRow moves
 * on to the next row or interlace pass until allDone is set, after which further bytes are
 * refused.
 */
#include "framework/gui/png_image.h"

#include <cstdlib>
#include <cstring>

namespace {

// The first column and row of a pass, and the distance between its neighbouring pixels in the full
// image.
struct Adam7Pass {
    int32_t x, y, stepX, stepY;
};
// Index 0 is the whole image of a non-interlaced file, 1..7 the Adam7 passes.
const Adam7Pass passes[8] = {{0, 0, 1, 1}, {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                             {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

int32_t samplesPerPixel(int32_t colorType) {
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

// The colour type and depth pairs that putPixel can convert; prepare refuses the others.
bool supported(int32_t colorType, int32_t depth) {
    switch (colorType) {
    case 0: return depth == 1 || depth == 8;
    case 2: return depth == 8 || depth == 16;
    case 3: return depth == 4 || depth == 8;
    case 4:
    case 6: return depth == 8;
    default: return false;
    }
}

// Picks whichever of left, above and upper left is nearest to a + b - c. Ties go to a, then b, and
// the order of the tests matters because the encoder used the same one. For 10, 20 and 15 the
// estimate is 15, so c is returned.
uint8_t paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return (uint8_t)a;
    if (pb <= pc) return (uint8_t)b;
    return (uint8_t)c;
}

}  // namespace

CPngImage::~CPngImage() {
    if (ownsPixels) std::free(pixels);
}

void CPngImage::resetPng() {
    if (ownsPixels) std::free(pixels);
    pixels = nullptr;
    ownsPixels = true;
    // The size stays 0 if the next image is refused, which is how a caller can tell.
    pixelWidth = pixelHeight = 0;
    compressedBytes = -1;
    column = -1;
    row = 0;
    filterType = 0;
    pass = 1;
    rowBuffer.clear();
    previousRow.clear();
    byteIndex = rowBytes = passWidth = passHeight = 0;
    pixelBytes = 1;
    allDone = false;
    resetImage();
}

bool CPngImage::prepare() {
    if (!supported(colorType, bitDepth)) return false;
    if (compression != 0 || filterMethod != 0 || interlace < 0 || interlace > 1) return false;
    if (width <= 0 || height <= 0 || (int64_t)width * height > maxPixels) return false;

    // Rows are padded to whole bytes: 10 pixels of depth 1 are 10 bits and take 2 bytes.
    int64_t rowBits = (int64_t)width * samplesPerPixel(colorType) * bitDepth;
    // The rows' bytes without their filter bytes: less than any valid data holds.
    if (compressedBytes >= 0 && (int64_t)height * ((rowBits + 7) / 8) > maxInflateRatio * (compressedBytes + 1))
        return false;
    // calloc: pixels that the data never reaches read as transparent black.
    uint8_t* p = (uint8_t*)std::calloc((size_t)width * height, 4);
    if (!p) return false;
    // The old pixels go only after the new ones are allocated, so a failed allocation leaves the
    // image as it was.
    if (ownsPixels) std::free(pixels);
    pixels = p;
    ownsPixels = true;
    pixelWidth = width;
    pixelHeight = height;
    rowBuffer.assign((size_t)((rowBits + 7) / 8), 0);
    previousRow.assign(rowBuffer.size(), 0);
    // Three 16-bit samples give 6 bytes; depths below 8 can give 0, which is raised to 1 because
    // filters then work on neighbouring bytes.
    pixelBytes = (int32_t)(samplesPerPixel(colorType) * bitDepth / 8);
    if (pixelBytes < 1) pixelBytes = 1;
    column = -1;
    row = 0;
    filterType = 0;
    pass = interlace ? 1 : 0;
    allDone = false;
    return startPass();
}

// Sets up the current pass, skipping those without columns or rows.
bool CPngImage::startPass() {
    for (; pass <= 7; pass++) {
        const Adam7Pass& a = passes[pass];
        // Rounds up to count a partly covered step: a width of 5 gives pass 2, which starts at
        // column 4, one column, while a width of 4 gives it none.
        passWidth = width > a.x ? (width - a.x + a.stepX - 1) / a.stepX : 0;
        passHeight = height > a.y ? (height - a.y + a.stepY - 1) / a.stepY : 0;
        if (passWidth > 0 && passHeight > 0) {
            rowBytes = (int32_t)(((int64_t)passWidth * samplesPerPixel(colorType) * bitDepth + 7) / 8);
            row = 0;
            return true;
        }
        if (pass == 0) break;
    }
    allDone = true;
    return true;
}

void CPngImage::endRow() {
    column = -1;
    row++;
    // The finished row becomes the one above without copying. The stale bytes now in rowBuffer do
    // no harm, since putByte writes each position before reading it as left.
    rowBuffer.swap(previousRow);
    if (row < passHeight) return;
    if (pass == 0) {
        allDone = true;
        return;
    }
    pass++;
    // Sets row back to 0, so the first row of the new pass does not filter against the last row of
    // the old one.
    startPass();
}

bool CPngImage::putByte(uint8_t b) {
    if (allDone || !pixels) return false;
    if (column == -1) {
        if (b > 4) return false;  // an unknown filter: the rest cannot be trusted
        filterType = b;
        column = 0;
        byteIndex = 0;
        return true;
    }

    // Unfilter the byte: left and above are 0 outside the row / pass.
    int32_t i = byteIndex;
    int left = i >= pixelBytes ? rowBuffer[i - pixelBytes] : 0;
    int above = row > 0 ? previousRow[i] : 0;
    int upperLeft = (row > 0 && i >= pixelBytes) ? previousRow[i - pixelBytes] : 0;
    int v = b;
    switch (filterType) {
    case 1: v += left; break;
    case 2: v += above; break;
    case 3: v += (left + above) >> 1; break;
    case 4: v += paeth(left, above, upperLeft); break;
    default: break;
    }
    // The sum wraps modulo 256, as PNG filters require: 250 + 10 is stored as 4.
    rowBuffer[i] = (uint8_t)v;
    byteIndex++;

    if (bitDepth < 8) {
        putSubBytePixels((uint8_t)v, column);
        // May step past passWidth on the last byte of a row; putSubBytePixels leaves out those
        // padding bits.
        column += 8 / bitDepth;
    } else if (byteIndex % pixelBytes == 0) {
        // A pixel is written only when its last byte has arrived, so bytes are unfiltered singly
        // but converted in groups of pixelBytes.
        putPixel(&rowBuffer[byteIndex - pixelBytes], column);
        column++;
    }
    if (byteIndex >= rowBytes) endRow();
    return true;
}

// The 8 (depth 1) or 2 (depth 4) pixels of one byte, highest bits first.
void CPngImage::putSubBytePixels(uint8_t b, int32_t firstColumn) {
    int perByte = 8 / bitDepth;
    int mask = (1 << bitDepth) - 1;
    for (int k = 0; k < perByte && firstColumn + k < passWidth; k++) {
        // At depth 4 the byte 0xA7 gives 10, then 7.
        uint8_t sample = (uint8_t)((b >> (8 - bitDepth * (k + 1))) & mask);
        putPixel(&sample, firstColumn + k);
    }
}

void CPngImage::putPixel(const uint8_t* p, int32_t x) {
    const Adam7Pass& a = passes[pass];
    // Maps a pass position to the full image: in pass 4, column 1 of row 1 lands at (6, 4).
    int64_t px = a.x + (int64_t)x * a.stepX;
    int64_t py = a.y + (int64_t)row * a.stepY;
    if (px >= pixelWidth || py >= pixelHeight) return;
    uint8_t* out = pixels + (py * pixelWidth + px) * 4;
    switch (colorType) {
    case 0: {
        // One-bit samples are black or white; the key is compared with the sample itself.
        uint8_t grey = bitDepth == 1 ? (p[0] ? 255 : 0) : p[0];
        out[0] = out[1] = out[2] = grey;
        out[3] = p[0] == transKey[0] ? 0 : 255;
        break;
    }
    case 2:
        if (bitDepth == 8) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = (p[0] == transKey[0] && p[1] == transKey[1] && p[2] == transKey[2]) ? 0 : 255;
        } else {
            // Keeps the high byte of each 16-bit sample, while the key is compared with all 16
            // bits, so a near match stays opaque.
            out[0] = p[0];
            out[1] = p[2];
            out[2] = p[4];
            bool key = (p[0] << 8 | p[1]) == transKey[0] && (p[2] << 8 | p[3]) == transKey[1] &&
                       (p[4] << 8 | p[5]) == transKey[2];
            out[3] = key ? 0 : 255;
        }
        break;
    case 3:
        // An index beyond the palette writes nothing, leaving the pixel transparent black from
        // calloc.
        if (p[0] < paletteCount) {
            out[0] = palette[p[0] * 3];
            out[1] = palette[p[0] * 3 + 1];
            out[2] = palette[p[0] * 3 + 2];
            out[3] = paletteAlpha[p[0]];
        }
        break;
    case 4:
        out[0] = out[1] = out[2] = p[0];
        out[3] = p[1];
        break;
    case 6:
        std::memcpy(out, p, 4);
        break;
    default: break;
    }
}
