/*
 * Tests the PNG decoder and the inflater beneath it. Decoder tests load fixture files or build
 * small PNGs chunk by chunk, hand the bytes to a CPicture and compare its pixels with reference
 * bytes or known words. Two outcomes are kept apart throughout: ok is false for a bad signature or
 * palette, while a refused format or size leaves ok true with width 0. The inflater tests write
 * deflate streams bit by bit and collect the output in an image subclass, so they can also check
 * how much was delivered before a refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/mem_stream.h"
#include "framework/gui/inflate.h"
#include "framework/gui/picture.h"
#include "png_bytes.h"
#include "test_support.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// A file that cannot be opened yields an empty vector, not an error, so callers have to check for
// emptiness where it matters.
Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

Bytes fixture(const std::string& name) {
    return readFile(testDataPath("png/" + name));
}

// Returns the signature and a 13-byte IHDR with compression and filter method 0. Callers append
// the remaining chunks, and may pass sizes or formats that are invalid on purpose.
Bytes pngStart(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes ihdr;
    putBE32(ihdr, w);
    putBE32(ihdr, h);
    ihdr.insert(ihdr.end(), {(uint8_t)depth, (uint8_t)colorType, 0, 0, (uint8_t)interlace});
    appendChunk(png, "IHDR", ihdr);
    return png;
}

// A zlib stream of stored blocks, split into blocks of at most `piece` bytes.
Bytes storedZlib(const Bytes& raw, size_t piece) {
    // 0x7801 is 991 x 31, which satisfies the zlib header check, and it announces a 32 KB window.
    // No Adler-32 trailer is written at the end, so tests using this rely on the decoder not
    // demanding one.
    Bytes z = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gives one final block of length 0.
    do {
        size_t n = std::min(piece, raw.size() - at);
        // The low bit marks the last block and the next two bits, 0, mean stored. The other five
        // are padding, because the length must start on a byte boundary.
        z.push_back(at + n == raw.size() ? 1 : 0);
        // Length and its complement, low byte first. They are 16 bits wide, so piece must not
        // exceed 65535.
        z.insert(z.end(), {(uint8_t)n, (uint8_t)(n >> 8), (uint8_t)~n, (uint8_t)(~n >> 8)});
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    return z;
}

// Every chunk of a PNG file, in order.
std::vector<std::pair<std::string, Bytes>> chunksOf(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> out;
    // Skips the 8-byte signature.
    size_t p = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC. The length read from the file
    // is used as it is, so png must hold complete chunks.
    while (p + 12 <= png.size()) {
        uint32_t n = (uint32_t)png[p] << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
        out.push_back({std::string((const char*)&png[p + 4], 4), Bytes(png.begin() + p + 8, png.begin() + p + 8 + n)});
        p += 12 + n;
    }
    return out;
}

// Copies 4 bytes per pixel, with the rows directly after one another; the picture must have its
// pixels allocated.
Bytes picturePixels(const CPicture& pic) {
    return Bytes(pic.image.pixels, pic.image.pixels + (size_t)pic.width * pic.height * 4);
}

// Reports the first differing pixel, not thousands of bytes.
::testing::AssertionResult samePixels(const Bytes& got, const Bytes& want, int width) {
    // Comparing sizes first keeps the index into want within range in the loop below.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size();
    for (size_t i = 0; i < got.size(); i += 4) {
        if (std::memcmp(&got[i], &want[i], 4) != 0) {
            // With width 21, byte 88 belongs to pixel 22, reported as (1, 1).
            int px = (int)(i / 4);
            return ::testing::AssertionFailure()
                   << "pixel (" << px % width << ", " << px / width << ") is " << (int)got[i] << ","
                   << (int)got[i + 1] << "," << (int)got[i + 2] << "," << (int)got[i + 3] << " not "
                   << (int)want[i] << "," << (int)want[i + 1] << "," << (int)want[i + 2] << "," << (int)want[i + 3];
        }
    }
    return ::testing::AssertionSuccess();
}

// The name is the common stem of the .png file and its .rgba reference; the size is what the
// decoder must report.
struct Fixture {
    const char* name;
    int width, height;
};

// Written by ImageMagick (tests/data/png/make_fixtures.sh); .rgba is its own decode.
const Fixture fixtures[] = {
    {"grey1", 21, 17},        {"grey1_i", 21, 17},      {"grey8", 21, 17},        {"grey8_i", 21, 17},
    {"grey8_trns", 21, 17},   {"rgb8", 21, 17},         {"rgb8_i", 21, 17},       {"rgb8_trns", 21, 17},
    {"rgb16", 21, 17},        {"rgb16_i", 21, 17},      {"rgb16_trns", 21, 17},   {"pal4", 21, 17},
    {"pal4_i", 21, 17},       {"pal4_alpha", 21, 17},   {"pal8", 21, 17},         {"pal8_i", 21, 17},
    {"pal8_alpha", 21, 17},   {"pal8_alpha_i", 21, 17}, {"pal8_trns", 21, 17},    {"greya8", 21, 17},
    {"greya8_i", 21, 17},     {"rgba8", 21, 17},        {"rgba8_i", 21, 17},      {"rgba8_tiny_i", 3, 2},
    {"rgba8_1x1_i", 1, 1},
};

TEST(PngDecoder, DecodesEveryAcceptedFormatLikeImageMagick) {
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        Bytes png = fixture(std::string(f.name) + ".png");
        // Tells a missing fixture apart from a decoding failure. A failed ASSERT leaves the whole
        // test, so later fixtures are not tried.
        ASSERT_FALSE(png.empty());
        CPicture pic(png.data(), (int32_t)png.size());
        ASSERT_TRUE(pic.ok);
        ASSERT_EQ(pic.width, f.width);
        ASSERT_EQ(pic.height, f.height);
        EXPECT_TRUE(samePixels(picturePixels(pic), fixture(std::string(f.name) + ".rgba"), f.width));
    }
}

TEST(PngDecoder, ReadsFromTheStreamPosition) {
    Bytes png = fixture("rgba8_i.png");
    CMemStream s;
    s.writeInt(1234);
    s.write(png.data(), (int)png.size());
    // Steps over the 4-byte integer, so decoding has to begin where the stream stands and not at
    // its start.
    s.seek(4, 0);
    CPicture pic(&s);
    ASSERT_TRUE(pic.ok);
    EXPECT_TRUE(samePixels(picturePixels(pic), fixture("rgba8_i.rgba"), 21));
}

TEST(PngDecoder, TransparencyKeysClearExactlyTheKeyColour) {
    // The band at the bottom is (0x33, 0x66, 0x99), the file's tRNS key.
    for (const char* name : {"rgb8_trns.png", "rgb16_trns.png"}) {
        SCOPED_TRACE(name);
        Bytes png = fixture(name);
        CPicture pic(png.data(), (int32_t)png.size());
        ASSERT_TRUE(pic.ok);
        int transparent = 0;
        for (int y = 0; y < pic.height; y++) {
            for (int x = 0; x < pic.width; x++) {
                uint32_t w = pic.pixelWord(x, y);
                // pixelWord holds red in the lowest byte and alpha in the highest, so the key
                // colour reads backwards as 0x996633.
                bool key = (w & 0xffffff) == 0x996633;
                EXPECT_EQ(w >> 24, key ? 0u : 255u) << x << "," << y;
                transparent += key;
            }
        }
        // The loop would also pass on a picture without any key pixels; this demands at least five
        // full rows of them.
        EXPECT_GE(transparent, 21 * 5);
    }
}

TEST(PngDecoder, PaletteTransparencyIsOneAlphaPerEntry) {
    // tRNS 00 7F: entry 0 transparent, entry 1 half, the rest opaque.
    Bytes png = fixture("pal8_alpha.png");
    CPicture pic(png.data(), (int32_t)png.size());
    ASSERT_TRUE(pic.ok);
    EXPECT_EQ(pic.image.paletteAlpha[0], 0);
    EXPECT_EQ(pic.image.paletteAlpha[1], 0x7f);
    EXPECT_EQ(pic.image.paletteAlpha[2], 255);
    EXPECT_EQ(pic.pixelWord(3, 14) >> 24, 0u);     // the transparent band
    EXPECT_EQ(pic.pixelWord(3, 3) >> 24, 0x7fu);   // the half-transparent block
    EXPECT_EQ(pic.pixelWord(15, 3) >> 24, 255u);
}

TEST(PngDecoder, InterlacedDecodesToTheSamePixelsAsPlain) {
    for (const char* name : {"rgba8", "rgb16", "grey1", "pal4"}) {
        SCOPED_TRACE(name);
        Bytes a = fixture(std::string(name) + ".png"), b = fixture(std::string(name) + "_i.png");
        CPicture plain(a.data(), (int32_t)a.size()), interlaced(b.data(), (int32_t)b.size());
        ASSERT_TRUE(plain.ok && interlaced.ok);
        // Makes sure the _i file really is interlaced, as comparing two plain files would prove
        // nothing.
        EXPECT_EQ(interlaced.image.interlace, 1);
        EXPECT_TRUE(samePixels(picturePixels(interlaced), picturePixels(plain), plain.width));
    }
}

TEST(PngDecoder, ImageDataSplitOverManyIdatChunksDecodesTheSame) {
    Bytes png = fixture("rgba8.png");
    Bytes split = {137, 80, 78, 71, 13, 10, 26, 10};
    for (auto& c : chunksOf(png)) {
        if (c.first != "IDAT") {
            appendChunk(split, c.first.c_str(), c.second);
            continue;
        }
        // Cuts the compressed data every 7 bytes, regardless of where codes or blocks end, so the
        // inflater's state must carry over from chunk to chunk.
        for (size_t at = 0; at < c.second.size(); at += 7)
            appendChunk(split, "IDAT", Bytes(c.second.begin() + at, c.second.begin() + std::min(at + 7, c.second.size())));
    }
    // Each additional chunk costs 12 bytes, so this proves that more than 20 were added and the
    // split was not trivial.
    ASSERT_GT(split.size(), png.size() + 12 * 20);
    CPicture one(png.data(), (int32_t)png.size()), many(split.data(), (int32_t)split.size());
    ASSERT_TRUE(many.ok);
    EXPECT_TRUE(samePixels(picturePixels(many), picturePixels(one), one.width));
}

TEST(PngDecoder, StoredBlocksAndEveryFilterType) {
    // 3 x 2 RGB, second row with each filter in turn; the stored blocks are
    // cut mid-pixel so that bytes of one pixel arrive from two blocks.
    const uint8_t row0[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    const uint8_t row1[9] = {15, 25, 35, 45, 55, 65, 200, 210, 220};
    for (int filter = 0; filter <= 4; filter++) {
        SCOPED_TRACE(filter);
        Bytes raw = {0};
        raw.insert(raw.end(), row0, row0 + 9);
        raw.push_back((uint8_t)filter);
        for (int i = 0; i < 9; i++) {
            // The predictors work on bytes of the same channel, one pixel or 3 bytes back.
            // Neighbours left of the row count as 0.
            int left = i >= 3 ? row1[i - 3] : 0, up = row0[i], upLeft = i >= 3 ? row0[i - 3] : 0;
            int pred = 0;
            if (filter == 1) pred = left;
            if (filter == 2) pred = up;
            if (filter == 3) pred = (left + up) / 2;
            if (filter == 4) {
                // Paeth takes the neighbour closest to left + up - upLeft, preferring left and
                // then up on a tie. For i = 3: 15 + 40 - 10 = 45, the distances are 30, 5 and 35,
                // so up (40) wins and 45 - 40 = 5 is stored.
                int p = left + up - upLeft, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                pred = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
            }
            raw.push_back((uint8_t)(row1[i] - pred));
        }
        Bytes png = pngStart(3, 2, 8, 2);
        // The 20 raw bytes become four blocks of 5. The first ends after the filter byte and four
        // samples, leaving 40 in one block and 50, 60 in the next.
        appendChunk(png, "IDAT", storedZlib(raw, 5));
        appendChunk(png, "IEND", {});
        CPicture pic(png.data(), (int32_t)png.size());
        ASSERT_TRUE(pic.ok);
        ASSERT_EQ(pic.width, 3);
        // 10, 20, 30 are 0x0a, 0x14, 0x1e from the low byte up; alpha is 0xff because RGB without
        // a key is opaque.
        EXPECT_EQ(pic.pixelWord(0, 0), 0xff1e140au);
        EXPECT_EQ(pic.pixelWord(2, 0), 0xff5a5046u);
        EXPECT_EQ(pic.pixelWord(0, 1), 0xff23190fu);
        EXPECT_EQ(pic.pixelWord(2, 1), 0xffdcd2c8u);
    }
}

TEST(PngDecoder, RefusedFormatsGiveAnEmptyPicture) {
    Bytes grey16 = fixture("grey16.png");
    CPicture pic(grey16.data(), (int32_t)grey16.size());
    EXPECT_TRUE(pic.ok);
    EXPECT_EQ(pic.width, 0);
    EXPECT_EQ(pic.height, 0);

    // Colour types and depths outside the accepted set.
    const int refused[][2] = {{0, 2}, {0, 4}, {0, 16}, {2, 1}, {3, 1}, {3, 2}, {3, 16}, {4, 16}, {6, 16}, {5, 8}, {7, 8}};
    // Each pair is colour type, then bit depth, whereas pngStart takes the depth first.
    for (auto& r : refused) {
        Bytes png = pngStart(2, 2, r[1], r[0]);
        appendChunk(png, "IDAT", storedZlib(Bytes(20, 0), 100));
        CPicture p(png.data(), (int32_t)png.size());
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.width, 0) << r[0] << "/" << r[1];
    }
}

TEST(PngDecoder, BadSignatureOrPaletteIsNotOk) {
    Bytes png = fixture("pal8.png");
    Bytes bad = png;
    bad[1] = 'Q';
    CPicture p1(bad.data(), (int32_t)bad.size());
    EXPECT_FALSE(p1.ok);
    // One byte short of a full signature.
    CPicture p2(png.data(), 7);
    EXPECT_FALSE(p2.ok);

    Bytes pal = pngStart(1, 1, 8, 3);
    // Palette entries are 3 bytes each, so a length of 4 cannot be a palette.
    appendChunk(pal, "PLTE", {1, 2, 3, 4});
    CPicture p3(pal.data(), (int32_t)pal.size());
    EXPECT_FALSE(p3.ok);
}

TEST(PngDecoder, HugeOrNegativeSizesAreRefused) {
    // 65536 x 65536 x 4 bytes wraps a 32-bit product to 0.
    const uint32_t sizes[][2] = {{0x7fffffff, 0x7fffffff}, {65536, 65536}, {0x80000000u, 1}, {1, 0xffffffffu}, {0, 5}, {4097, 4096}};
    // Read as signed 32-bit values, 0x80000000 is negative and 0xffffffff is -1. 4097 x 4096 x 4
    // is 67,125,248 bytes, 16,384 more than 64 MB.
    for (auto& s : sizes) {
        Bytes png = pngStart(s[0], s[1], 8, 6);
        appendChunk(png, "IDAT", storedZlib(Bytes(100, 7), 100));
        appendChunk(png, "IEND", {});
        CPicture p(png.data(), (int32_t)png.size());
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.width, 0) << s[0] << " x " << s[1];
        EXPECT_EQ(p.image.pixels, nullptr);
    }
}

// A header may claim 4096 x 4096 (64 MB of pixels) over data of a few
// bytes: no data that short inflates to its rows, so no pixels are made.
// An image whose rows its data can hold decodes as before, however far it
// was compressed (a blank 4096 x 64 row set in about 1 KB).
TEST(PngDecoder, AHeaderClaimingMoreThanItsDataCanHoldIsRefused) {
    // The rows would need 4096 x 16385 bytes, about 67 million. The stream is 107 bytes long, and
    // deflate expands at most about 1032 to 1, which gives roughly 110,000.
    Bytes png = pngStart(4096, 4096, 8, 6);
    appendChunk(png, "IDAT", storedZlib(Bytes(100, 0), 100));
    appendChunk(png, "IEND", {});
    CPicture claimed(png.data(), (int32_t)png.size());
    EXPECT_TRUE(claimed.ok);
    EXPECT_EQ(claimed.width, 0);
    EXPECT_EQ(claimed.image.pixels, nullptr);

    // 64 rows of 4096 grey pixels (1 bit), all 0: 64 x 513 bytes, stored
    // and then as fixed-code runs, each well inside deflate's reach.
    Bytes rows(64 * 513, 0);
    // A row is 513 bytes: one filter byte and 4096 / 8 = 512 bytes of samples.
    Bytes wide = pngStart(4096, 64, 1, 0);
    appendChunk(wide, "IDAT", storedZlib(rows, 65535));
    appendChunk(wide, "IEND", {});
    CPicture stored(wide.data(), (int32_t)wide.size());
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.width, 4096);
    EXPECT_EQ(stored.height, 64);
}

TEST(PngDecoder, TruncatedFilesKeepWhatWasDecoded) {
    Bytes png = fixture("rgb8.png");
    Bytes ref = fixture("rgb8.rgba");
    CPicture full(png.data(), (int32_t)png.size());
    // Every cut decodes without harm; once the header is in, the size is known.
    for (size_t n = 0; n < png.size(); n++) {
        CPicture p(png.data(), (int32_t)n);
        // Only the signature decides ok here: 8 bytes are enough, even if no chunk follows.
        EXPECT_EQ(p.ok, n >= 8) << n;
    }
    // A file cut after a few of its IDAT chunks still gives the first rows;
    // the chunk that is cut is not used.
    Bytes cut = {137, 80, 78, 71, 13, 10, 26, 10};
    for (auto& c : chunksOf(png)) {
        if (c.first != "IDAT") {
            appendChunk(cut, c.first.c_str(), c.second);
            continue;
        }
        // Passes on just the first 400 bytes of the first IDAT, which must be at least that long.
        // The break then leaves out everything after it, including IEND.
        for (size_t at = 0; at < 400; at += 100) appendChunk(cut, "IDAT", Bytes(c.second.begin() + at, c.second.begin() + at + 100));
        break;
    }
    CPicture half(cut.data(), (int32_t)cut.size());
    ASSERT_TRUE(half.ok);
    ASSERT_EQ(half.width, 21);
    // 21 x 4 x 2 = 168 bytes, the first two rows.
    EXPECT_TRUE(samePixels(Bytes(half.image.pixels, half.image.pixels + 21 * 4 * 2), Bytes(ref.begin(), ref.begin() + 21 * 4 * 2), 21));
    EXPECT_EQ(half.pixelWord(20, 16), 0u);  // never reached: transparent black
}

TEST(PngDecoder, UnknownChunksAndGammaAreReadAndIgnored) {
    Bytes png = fixture("rgba8.png");  // carries gAMA, cHRM, bKGD
    CPicture pic(png.data(), (int32_t)png.size());
    // gAMA stores gamma times 100000, so this is about 1 / 2.2 and the default of 100000 below
    // means 1.0.
    EXPECT_EQ(pic.image.gamma, 45455);
    CPicture empty;
    EXPECT_EQ(empty.image.gamma, 100000);
    EXPECT_EQ(empty.image.transKey[0], CImage::noKey);
}

TEST(PngDecoder, BlendChannelFollowsAlpha) {
    EXPECT_EQ(blendChannel(200, 17, 0), 17);
    EXPECT_EQ(blendChannel(200, 17, 255), 200);
    EXPECT_EQ(blendChannel(255, 0, 128), 128);
    // The exact value is (100 x 128 + 200 x 127) / 255 = 149.8, so the result is cut down to 149
    // and not rounded to 150.
    EXPECT_EQ(blendChannel(100, 200, 128), 50 + 99);
}

// Inflater ------------------------------------------------------------------

class CollectingImage : public CImage {
public:
    // Returning false asks the inflater to stop. The byte that reaches the limit has been stored
    // by then, so out ends up with exactly stopAfter bytes.
    bool putByte(uint8_t b) override {
        out.push_back(b);
        return (int)out.size() != stopAfter;
    }
    Bytes out;
    // A size is never -1, so by default nothing stops the stream.
    int stopAfter = -1;
};

// Deflate bits: values LSB first, Huffman codes MSB first.
class BitWriter {
public:
    void bits(uint32_t v, int n) {
        for (int i = 0; i < n; i++) put((v >> i) & 1);
    }
    void code(uint32_t c, int n) {
        for (int i = n - 1; i >= 0; i--) put((c >> i) & 1);
    }
    // A fixed-code literal or length symbol.
    void fixedSymbol(int s) {
        // The four ranges are deflate's fixed code table. 'a' (97) becomes 0x91 in 8 bits; 259
        // becomes 3 in 7 bits; 256, the end of block, is seven zero bits.
        if (s < 144) code(0x30 + s, 8);
        else if (s < 256) code(0x190 + s - 144, 9);
        else if (s < 280) code(s - 256, 7);
        else code(0xc0 + s - 280, 8);
    }
    // Puts the two header bytes before the bits written so far. An unfinished last byte is padded
    // with zeros, and no checksum follows.
    Bytes zlib(uint8_t cmf = 0x78, uint8_t flg = 0x01) {
        Bytes z = {cmf, flg};
        z.insert(z.end(), bytes.begin(), bytes.end());
        return z;
    }

private:
    void put(int bit) {
        // n counts all bits written, so a fresh zero byte is needed at every multiple of 8 before
        // the bit can be set in it.
        if (n % 8 == 0) bytes.push_back(0);
        bytes.back() |= (uint8_t)(bit << (n % 8));
        n++;
    }
    Bytes bytes;
    int n = 0;
};

bool inflateInto(const Bytes& z, CollectingImage* img) {
    return inflateZlib((int32_t)z.size(), z.data(), img);
}

TEST(Inflater, FixedCodesWithOverlappingCopy) {
    BitWriter w;
    // Blocks open with the last-block bit and then a 2-bit type: 0 stored, 1 fixed codes, 2
    // dynamic codes.
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol('a');
    w.fixedSymbol('b');
    w.fixedSymbol(259);  // length 5
    // The copy is longer than its distance, so it must go byte by byte and reread what it has just
    // written: ab, then ababa.
    w.code(1, 5);        // distance 2
    w.fixedSymbol(256);
    CollectingImage img;
    EXPECT_TRUE(inflateInto(w.zlib(), &img));
    EXPECT_EQ(std::string(img.out.begin(), img.out.end()), "abababa");
}

TEST(Inflater, DamagedStreamsAreRefused) {
    struct Case {
        const char* what;
        Bytes z;
        const char* before;  // what was delivered before the refusal
    };
    std::vector<Case> cases;
    {
        BitWriter w;  // a copy before anything was written
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixedSymbol(257);
        // Distance code 0 means 1 byte back, which does not exist yet.
        w.code(0, 5);
        w.fixedSymbol(256);
        cases.push_back({"reference at the start", w.zlib(), ""});
    }
    {
        BitWriter w;  // distance 4 after 3 bytes
        w.bits(1, 1);
        w.bits(1, 2);
        for (char c : std::string("xyz")) w.fixedSymbol(c);
        w.fixedSymbol(257);
        w.code(3, 5);
        w.fixedSymbol(256);
        cases.push_back({"reference beyond the written bytes", w.zlib(), "xyz"});
    }
    {
        BitWriter w;  // 300 bytes, then distance 257 in a 256-byte window
        w.bits(1, 1);
        w.bits(0, 2);
        // Pads the 3 header bits to a full byte, since a stored block's length starts on a byte
        // boundary.
        w.bits(0, 5);
        w.bits(300, 16);
        w.bits(0xffff & ~300, 16);
        // 0x081d is 67 x 31, so the header check passes with the smallest window.
        Bytes z = w.zlib(0x08, 0x1d);
        z.insert(z.end(), 300, 'q');
        cases.push_back({"CINFO 0 is a 256-byte window (ok)", z, nullptr});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(3, 2);
        cases.push_back({"block type 3", w.zlib(), ""});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        // The fixed table has a code for 286 but deflate gives it no length, so it can be read but
        // not used. Distance symbol 30 further down is the same kind of case.
        w.fixedSymbol(286);
        cases.push_back({"length symbol 286", w.zlib(), ""});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixedSymbol('k');
        w.fixedSymbol(257);
        w.code(30, 5);
        cases.push_back({"distance symbol 30", w.zlib(), "k"});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(2, 2);
        // The counts are stored with an offset: 29 + 257 = 286 and 31 + 1 = 32, where deflate
        // allows at most 30 distance codes.
        w.bits(29, 5);  // 286 literal/length codes
        w.bits(31, 5);  // 32 distance codes: too many
        w.bits(0, 4);
        cases.push_back({"32 distance codes", w.zlib(), ""});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(1, 2);
        // This leaves 5 padding bits, all 0. An end of block needs 7, so the padding cannot pass
        // for one.
        w.fixedSymbol('k');
        cases.push_back({"cut before the end of block", w.zlib(), "k"});
    }
    // 0x03 0x00 is a final fixed block holding nothing but its end code, so in these three cases
    // the refusal has to come from the header.
    cases.push_back({"method not deflate", {0x79, 0x01, 0x03, 0x00}, ""});
    cases.push_back({"preset dictionary", {0x78, 0x20, 0, 0, 0, 0, 0x03, 0x00}, ""});
    cases.push_back({"window above 32 KB", {0x88, 0x01, 0x03, 0x00}, ""});
    cases.push_back({"empty", {}, ""});
    cases.push_back({"header only", {0x78, 0x01}, ""});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollectingImage img;
        bool ok = inflateInto(c.z, &img);
        // A null before marks the one stream that must be accepted; an empty string means refused
        // without output.
        if (!c.before) {
            EXPECT_TRUE(ok);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(std::string(img.out.begin(), img.out.end()), c.before);
    }

    // The same window, a distance one beyond it.
    BitWriter w;
    // Not the last block this time, because the fixed block with the copy follows it.
    w.bits(0, 1);
    w.bits(0, 2);
    w.bits(0, 5);
    w.bits(300, 16);
    w.bits(0xffff & ~300, 16);
    Bytes z = w.zlib(0x08, 0x1d);
    z.insert(z.end(), 300, 'q');
    BitWriter tail;  // fixed block: length 3, distance 257 (code 16, 7 extra bits = 0)
    tail.bits(1, 1);
    tail.bits(1, 2);
    tail.fixedSymbol(257);
    tail.code(16, 5);
    tail.bits(0, 7);
    tail.fixedSymbol(256);
    Bytes t = tail.zlib();
    // Drops the tail's own zlib header. Its block can simply be appended because the stored data
    // ended on a byte boundary.
    z.insert(z.end(), t.begin() + 2, t.end());
    CollectingImage img;
    EXPECT_FALSE(inflateInto(z, &img));
    // 300 bytes exist, so distance 257 does point at written data; it is the 256-byte window that
    // forbids it.
    EXPECT_EQ(img.out.size(), 300u);
}

TEST(Inflater, StopsAtOnceWhenTheImageSaysSo) {
    Bytes z = storedZlib(Bytes(50, 9), 50);
    CollectingImage img;
    img.stopAfter = 2;
    EXPECT_FALSE(inflateInto(z, &img));
    EXPECT_EQ(img.out.size(), 2u);
}

}  // namespace
