/*
 * Checks the typed readers and writers of CStream, using CMemStream as the store, and the
 * byte-swapping functions. Writers are compared with byte lists and readers are fed such lists, so
 * a mistake made alike in both directions cannot cancel out. Plain numbers have the low byte first
 * and the BE forms the high byte first. The other tests fix how much is consumed when data is
 * short or a length is wrong.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "framework/base/byte_order.h"
#include "framework/base/mem_stream.h"

namespace {

// Takes the buffer from its start whatever the position is.
std::vector<uint8_t> bytesOf(CMemStream& s) { return std::vector<uint8_t>(s.buffer, s.buffer + s.size); }

// The caller deletes the stream. Writing leaves the position at the end, hence the seek back.
CMemStream* streamOf(const std::vector<uint8_t>& bytes) {
    CMemStream* s = new CMemStream;
    s->write(bytes.data(), static_cast<int>(bytes.size()));
    s->seek(0, 0);
    return s;
}

// Each writer returns the number of bytes it wrote, which is compared with the length of the list.
// writeByte keeps the low eight bits, so 0x1FF becomes 0xFF. A string is a 4-byte length and its
// characters, with no closing zero. The block header is such a string followed by the number, 20
// being 0x14.
TEST(CStreamWriters, WriteExactBytes) {
    struct Case {
        const char* what;
        int (*write)(CStream*);
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"byte", [](CStream* s) { return s->writeByte(0x1FF); }, {0xFF}},
        {"short", [](CStream* s) { return s->writeShort(-2); }, {0xFE, 0xFF}},
        {"int", [](CStream* s) { return s->writeInt(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
        {"float as int", [](CStream* s) { return s->writeFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"double", [](CStream* s) { return s->writeDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"int BE", [](CStream* s) { return s->writeIntBE(0x12345678); }, {0x12, 0x34, 0x56, 0x78}},
        {"float BE", [](CStream* s) { return s->writeFloatBE(-2.0f); }, {0xC0, 0x00, 0x00, 0x00}},
        {"string", [](CStream* s) { return s->writeString(CStr("ab")); }, {2, 0, 0, 0, 'a', 'b'}},
        {"empty string", [](CStream* s) { return s->writeString(CStr("")); }, {0, 0, 0, 0}},
        {"img header",
         [](CStream* s) { return s->writeBlockHeader(CStr("img"), 20); },
         {0x03, 0x00, 0x00, 0x00, 0x69, 0x6D, 0x67, 0x14, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        CMemStream s;
        EXPECT_EQ(c.write(&s), static_cast<int>(c.bytes.size())) << c.what;
        EXPECT_EQ(bytesOf(s), c.bytes) << c.what;
    }
}

TEST(CStreamReaders, ReadTypedValues) {
    // The reads below take these 29 bytes in turn, so one reader that takes too many or too few
    // throws off those after it.
    CMemStream* s =
        streamOf({0xFE, 0xFE, 0xFF, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00,
                  0x80, 0x3F, 0xC0, 0x00, 0x00, 0x00, 0,    0,    0,    0,    0,    0,    0xF0, 0xBF});
    EXPECT_EQ(s->readByte(), 0xFE);
    // The same two bytes, FE FF, are read here as the signed 0xFFFE, which is -2, and on the next
    // line high byte first as 0xFEFF.
    EXPECT_EQ(s->readShort(), -2);
    EXPECT_EQ(s->readShortBE(), 0xFEFF);  // unsigned
    EXPECT_EQ(s->readInt(), 0x12345678);
    EXPECT_EQ(s->readIntBE(), 0x12345678);
    EXPECT_EQ(s->readFloat(), 1.0f);
    EXPECT_EQ(s->readFloatBE(), -2.0f);
    EXPECT_EQ(s->readDouble(), -1.0);
    EXPECT_TRUE(s->atEnd());
    // Past the end the readers give zero and the position stays.
    EXPECT_EQ(s->readInt(), 0);
    EXPECT_EQ(s->tell(), s->size);
    delete s;
}

TEST(CStreamReaders, ShortReadFillsOnlyWhatArrived) {
    CMemStream* s = streamOf({0x34, 0x12});
    // The two bytes fill the low half, and the upper half has to be zero beforehand for the result
    // to be 0x1234.
    EXPECT_EQ(s->readInt(), 0x1234);
    delete s;
}

// The position matters as much as the text. A negative length consumes just its own 4 bytes. A
// length beyond the end consumes what remains but returns no partial text: 4 + 2 = 6. With a zero
// byte inside, all three characters are consumed although the text ends at the zero.
TEST(CStreamReadString, HandlesEveryLength) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* expected;
        int positionAfter;
    } cases[] = {
        {"empty", {0, 0, 0, 0}, "", 4},
        {"plain", {3, 0, 0, 0, 'a', 'b', 'c', 'x'}, "abc", 7},
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, "", 4},
        {"most negative", {0, 0, 0, 0x80, 'a'}, "", 4},
        {"zero byte inside", {3, 0, 0, 0, 'a', 0, 'c'}, "a", 7},
        {"longer than what remains", {9, 0, 0, 0, 'a', 'b'}, "", 6},
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, "", 6},
        {"length cut short", {5, 0}, "", 2},
        {"nothing", {}, "", 0},
    };
    for (const Case& c : cases) {
        CMemStream* s = streamOf(c.bytes);
        EXPECT_STREQ(s->readString().text(), c.expected) << c.what;
        EXPECT_EQ(s->tell(), c.positionAfter) << c.what;
        delete s;
    }
}

TEST(CStreamReadString, LongStringRoundTrips) {
    std::string text(200000, 'q');
    // One differing character far inside shows a block that was lost or moved, which equal
    // characters would hide.
    text[123456] = 'z';
    CMemStream s;
    s.writeString(CStr(text.c_str()));
    s.seek(0, 0);
    EXPECT_EQ(std::string(s.readString().text()), text);
}

TEST(CStreamCopyFrom, CopiesAndReturnsToStart) {
    CMemStream source;
    std::vector<uint8_t> data(3000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    source.write(data.data(), 3000);
    source.seek(0, 0);
    CMemStream target;
    // The result of a full copy is 0, not the number of bytes, and the target is left at its
    // start, ready to read.
    EXPECT_EQ(target.copyFrom(&source, 3000), 0);
    EXPECT_EQ(target.tell(), 0);
    EXPECT_EQ(target.size, 3000);
    EXPECT_EQ(bytesOf(target), data);
    // A source shorter than asked for ends the copy instead of looping.
    source.seek(2990, 0);
    CMemStream short_;
    EXPECT_EQ(short_.copyFrom(&source, 3000), 0);
    // From 2990 the source of 3000 bytes has 10 left. The result is 0 here as well, so the size is
    // what shows a short copy.
    EXPECT_EQ(short_.size, 10);
    EXPECT_EQ(target.copyFrom(&source, 0), 0);
}

TEST(ByteOrder, SwapsBytes) {
    EXPECT_EQ(swapBytes16(0x1234), 0x3412);
    EXPECT_EQ(swapBytes16(0x00FF), 0xFF00);
    // Swapped, the bytes are 0xFF00, which as a signed 16-bit number is -256.
    EXPECT_EQ(swapBytes16Signed(0x00FF), -256);
    EXPECT_EQ(swapBytes16Signed(0x0100), 1);
    EXPECT_EQ(swapBytes32(0x12345678), 0x78563412);
    // The top byte moves to the bottom, and the sign bit must not spread into the rest.
    EXPECT_EQ(swapBytes32(static_cast<int32_t>(0xFF000000u)), 0xFF);
    // Takes the bits as an integer: swapped they are 0x3F800000, the pattern of 1.0f.
    EXPECT_EQ(swapFloatBytes(0x0000803F), 1.0f);
    uint8_t sample[3] = {1, 2, 3};
    // Works in place on three bytes; the middle one keeps its position.
    swapBytes24(sample);
    EXPECT_EQ(sample[0], 3);
    EXPECT_EQ(sample[1], 2);
    EXPECT_EQ(sample[2], 1);
}

}  // namespace
