/*
 * Unpacks a zlib stream block by block and passes each byte to the image as it comes out. The run
 * method checks the header, sizes the window and picks a reader for each block; compressed blocks,
 * fixed or dynamic, share one decoding loop once their two Huffman codes are built. All readers
 * draw on one bit buffer and send their bytes through output, which also records them in the
 * window for later back references. Any status but ok ends the whole run with false, including a
 * stop asked for by the image.
 */
#include "framework/gui/inflate.h"

#include <cstddef>
#include <vector>

#include "framework/gui/image.h"

namespace {

constexpr int maxCodeBits = 15;
constexpr int maxLitLenCodes = 286;
constexpr int maxDistCodes = 30;

// A canonical Huffman code as counts of codes per length and the symbols
// in code order; decoded one bit at a time.
struct Huffman {
    int16_t count[maxCodeBits + 1];
    int16_t symbol[288];
};

const int16_t lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int16_t lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int16_t distBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                              193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const int16_t distExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const uint8_t codeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Builds the code from its lengths. False for an over-subscribed set; an
// incomplete set is allowed (a code that is not assigned fails to decode).
bool buildHuffman(Huffman* h, const uint8_t* lengths, int n) {
    for (int len = 0; len <= maxCodeBits; len++) h->count[len] = 0;
    for (int i = 0; i < n; i++) h->count[lengths[i]]++;
    // A set with no codes at all is accepted, as a block of literals alone needs no distance code;
    // decoding with it fails.
    if (h->count[0] == n) return true;
    // Counts the codes still free at each length. Lengths 2, 1, 3, 3 leave 1, 1 and 0, a complete
    // set; below zero there are more codes than bit patterns.
    int left = 1;
    for (int len = 1; len <= maxCodeBits; len++) {
        left <<= 1;
        left -= h->count[len];
        if (left < 0) return false;
    }
    // Each length gets its own stretch of the symbol table, filled in symbol order. Lengths 2, 1,
    // 3, 3 give the table 1, 0, 2, 3.
    int16_t offsets[maxCodeBits + 1];
    offsets[1] = 0;
    for (int len = 1; len < maxCodeBits; len++) offsets[len + 1] = offsets[len] + h->count[len];
    for (int i = 0; i < n; i++)
        if (lengths[i] != 0) h->symbol[offsets[lengths[i]]++] = (int16_t)i;
    return true;
}

class Inflater {
public:
    Inflater(const uint8_t* data, int32_t size, CImage* target) : in(data), inSize(size), image(target) {}

    bool run();

private:
    enum Status { ok, fail, stopped };

    // -1 when the data ends first.
    int32_t bits(int n);
    int decodeSymbol(const Huffman& h);
    Status output(uint8_t b);
    Status storedBlock();
    Status codesBlock(const Huffman& lit, const Huffman& dist);
    Status fixedBlock();
    Status dynamicBlock();

    const uint8_t* in;
    int32_t inSize;
    int32_t inPos = 0;
    uint32_t bitBuf = 0;
    int bitCount = 0;
    CImage* image;
    // A ring buffer of the latest output; its size is a power of two, so the mask wraps positions.
    std::vector<uint8_t> window;
    uint32_t windowMask = 0;
    uint64_t written = 0;  // bytes output so far
};

// Takes bits lowest first. Whole bytes are loaded only as needed, so fewer than 8 bits stay behind
// after a call; n = 0 gives 0 and reads nothing.
int32_t Inflater::bits(int n) {
    while (bitCount < n) {
        if (inPos >= inSize) return -1;
        bitBuf |= (uint32_t)in[inPos++] << bitCount;
        bitCount += 8;
    }
    int32_t v = (int32_t)(bitBuf & ((1u << n) - 1));
    bitBuf >>= n;
    bitCount -= n;
    return v;
}

// Codes arrive highest bit first. At each length, first is the lowest code of that length and
// index the number of shorter codes. With lengths 2, 1, 3, 3 the bits 1, 0 miss at length 1, then
// give code 2 with first 2 and index 1, so symbol[1], which is 0.
int Inflater::decodeSymbol(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= maxCodeBits; len++) {
        int32_t bit = bits(1);
        if (bit < 0) return -1;
        code |= bit;
        int count = h.count[len];
        if (code - count < first) return h.symbol[index + (code - first)];
        index += count;
        first += count;
        first <<= 1;
        code <<= 1;
    }
    return -1;
}

Inflater::Status Inflater::output(uint8_t b) {
    window[(uint32_t)written & windowMask] = b;
    written++;
    return image->putByte(b) ? ok : stopped;
}

Inflater::Status Inflater::storedBlock() {
    // Stored data starts on a byte boundary. The buffer holds only the rest of the current byte,
    // so emptying it is enough to align.
    bitBuf = 0;
    bitCount = 0;
    if (inSize - inPos < 4) return fail;
    int32_t len = in[inPos] | (in[inPos + 1] << 8);
    inPos += 4;  // NLEN is not checked
    for (int32_t i = 0; i < len; i++) {
        if (inPos >= inSize) return fail;
        Status s = output(in[inPos++]);
        if (s != ok) return s;
    }
    return ok;
}

Inflater::Status Inflater::codesBlock(const Huffman& lit, const Huffman& dist) {
    for (;;) {
        int sym = decodeSymbol(lit);
        if (sym < 0) return fail;
        if (sym < 256) {
            Status s = output((uint8_t)sym);
            if (s != ok) return s;
            continue;
        }
        if (sym == 256) return ok;
        // Length symbols start at 257. Symbol 265 becomes entry 8, base 11 with one extra bit, so
        // a length of 11 or 12.
        sym -= 257;
        if (sym >= 29) return fail;
        int32_t extra = bits(lengthExtra[sym]);
        if (extra < 0) return fail;
        int32_t len = lengthBase[sym] + extra;
        int dsym = decodeSymbol(dist);
        if (dsym < 0 || dsym >= maxDistCodes) return fail;
        extra = bits(distExtra[dsym]);
        if (extra < 0) return fail;
        uint32_t d = (uint32_t)(distBase[dsym] + extra);
        // A reference before the first byte or beyond the window is damage.
        if (d > written || d > windowMask + 1) return fail;
        // Copied byte by byte because the source may overlap the output: distance 1 and length 5
        // repeat the last byte five times. As written grows with each byte, the source moves along
        // too.
        for (int32_t i = 0; i < len; i++) {
            Status s = output(window[(uint32_t)(written - d) & windowMask]);
            if (s != ok) return s;
        }
    }
}

Inflater::Status Inflater::fixedBlock() {
    struct Fixed {
        Huffman lit, dist;
        Fixed() {
            uint8_t lengths[288];
            int i = 0;
            for (; i < 144; i++) lengths[i] = 8;
            for (; i < 256; i++) lengths[i] = 9;
            for (; i < 280; i++) lengths[i] = 7;
            for (; i < 288; i++) lengths[i] = 8;
            buildHuffman(&lit, lengths, 288);
            for (i = 0; i < 30; i++) lengths[i] = 5;
            buildHuffman(&dist, lengths, 30);
        }
    };
    // Built once, at the first fixed block. Symbols 286 and 287 are needed to complete the code,
    // but codesBlock refuses them.
    static const Fixed fixed;
    return codesBlock(fixed.lit, fixed.dist);
}

Inflater::Status Inflater::dynamicBlock() {
    int32_t hlit = bits(5), hdist = bits(5), hclen = bits(4);
    if (hlit < 0 || hdist < 0 || hclen < 0) return fail;
    int nlen = hlit + 257, ndist = hdist + 1, ncode = hclen + 4;
    if (nlen > maxLitLenCodes || ndist > maxDistCodes) return fail;

    // The zeros matter: code lengths the stream leaves out must count as unused. The array first
    // holds these 19 lengths, then is overwritten with the real ones once codeLen is built.
    uint8_t lengths[maxLitLenCodes + maxDistCodes] = {};
    for (int i = 0; i < ncode; i++) {
        int32_t v = bits(3);
        if (v < 0) return fail;
        lengths[codeLengthOrder[i]] = (uint8_t)v;
    }
    Huffman codeLen;
    if (!buildHuffman(&codeLen, lengths, 19)) return fail;

    int index = 0;
    // Literal and distance lengths form one sequence, so a repeat may run from the first group
    // into the second.
    while (index < nlen + ndist) {
        int sym = decodeSymbol(codeLen);
        if (sym < 0) return fail;
        if (sym < 16) {
            lengths[index++] = (uint8_t)sym;
            continue;
        }
        uint8_t value = 0;
        int32_t repeat;
        if (sym == 16) {
            if (index == 0) return fail;
            value = lengths[index - 1];
            repeat = bits(2);
            if (repeat < 0) return fail;
            repeat += 3;
        } else if (sym == 17) {
            repeat = bits(3);
            if (repeat < 0) return fail;
            repeat += 3;
        } else {
            repeat = bits(7);
            if (repeat < 0) return fail;
            repeat += 11;
        }
        if (index + repeat > nlen + ndist) return fail;
        while (repeat-- > 0) lengths[index++] = value;
    }
    if (lengths[256] == 0) return fail;  // no end-of-block code

    Huffman lit, dist;
    if (!buildHuffman(&lit, lengths, nlen)) return fail;
    if (!buildHuffman(&dist, lengths + nlen, ndist)) return fail;
    return codesBlock(lit, dist);
}

bool Inflater::run() {
    if (inSize < 2) return false;
    int cmf = in[0], flg = in[1];
    if ((cmf & 0x0f) != 8) return false;
    int cinfo = cmf >> 4;
    // Windows above 32 KB are not zlib; refusing them keeps the allocation small.
    if (cinfo > 7) return false;
    if (flg & 0x20) return false;
    // A cinfo of 7 gives 32768 bytes, the largest window, and 0 gives 256.
    window.assign((size_t)1 << (cinfo + 8), 0);
    windowMask = (uint32_t)window.size() - 1;
    inPos = 2;

    for (;;) {
        int32_t final = bits(1);
        int32_t type = bits(2);
        if (final < 0 || type < 0) return false;
        Status s;
        if (type == 0) s = storedBlock();
        else if (type == 1) s = fixedBlock();
        else if (type == 2) s = dynamicBlock();
        else return false;
        if (s != ok) return false;
        if (final) return true;
    }
}

}  // namespace

// Of the image's hooks only putByte is called from here, not prepare or finish.
bool inflateZlib(int32_t length, const uint8_t* bytes, CImage* image) {
    if (!bytes || length <= 0 || !image) return false;
    Inflater inflater(bytes, length, image);
    return inflater.run();
}
