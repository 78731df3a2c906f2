/*
 * Checks the block format on memory and file streams: a four-byte name length, the name, a
 * four-byte size, then the payload, which may hold further blocks. Writers either state the size
 * up front or open with beginBlock and hand its result to endBlock, which fills the size in.
 * Readers walk with CBlockReader: next() takes a header, then the caller reads the payload or
 * calls skip(). Both move the same stream position, so what the caller consumes decides where the
 * next header is looked for.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "test_support.h"
#include "test_files.h"

namespace {

// Copies up to size, not up to the current position, so a rewound stream still compares whole.
std::vector<uint8_t> bytesOf(const CMemStream& s) {
    return std::vector<uint8_t>(s.buffer, s.buffer + s.size);
}

// Writes 4 + 2 + 4 = 10 bytes; tests that state a block's size in advance rely on that 10, so
// change them together.
void writePayload(CStream* s) {
    s->writeInt(1);
    s->writeShort(2);
    s->writeInt(3);
}

TEST(BlockWriting, PatchedSizeEqualsSizeKnownInAdvance) {
    CMemStream style1, style2;
    style1.writeBlockHeader(CStr("abcd"), 10);
    writePayload(&style1);
    int start = beginBlock(&style2, CStr("abcd"));
    writePayload(&style2);
    // After going back to fill in the size, endBlock must return to the end, or the next write
    // would land inside the block; the tell() check guards this.
    style2.endBlock(start);
    EXPECT_EQ(bytesOf(style2), bytesOf(style1));
    EXPECT_EQ(style2.tell(), style2.size);
    style2.seek(8, 0);
    EXPECT_EQ(style2.readInt(), 10);
}

TEST(BlockWriting, NestedPatchedBlocks) {
    CMemStream s;
    int outer = beginBlock(&s, CStr("out"));
    s.writeInt(7);
    int inner = beginBlock(&s, CStr("in"));
    s.writeString(CStr("xyz"));
    s.endBlock(inner);
    s.endBlock(outer);
    // out: 4 + 3 name, size; payload 4 + (4 + 2 + 4 + 7) = 21
    const std::vector<uint8_t> expected = {3, 0, 0, 0,   'o', 'u', 't', 21, 0, 0, 0, 7, 0, 0,   0,   2,
                                           0, 0, 0, 'i', 'n', 7,   0,   0,  0, 3, 0, 0, 0, 'x', 'y', 'z'};
    EXPECT_EQ(bytesOf(s), expected);
}

TEST(BlockWriting, FileStreamWrittenCountMatchesTheFileAfterPatching) {
    std::string path = testTempDir() + "blocks.bin";
    {
        CFileStream f(CStr(path.c_str()), 1);
        ASSERT_TRUE(f.isOpen());
        int outer = beginBlock(&f, CStr("song"));
        int inner = beginBlock(&f, CStr("part"));
        writePayload(&f);
        f.endBlock(inner);
        f.endBlock(outer);
        EXPECT_EQ(f.written, f.getSize());
        // Two headers of 12 bytes and the payload make 34. Patching the two sizes must not count
        // again, or written would be 42 and no longer match the file.
        EXPECT_EQ(f.written, 4 + 4 + 4 + 4 + 4 + 4 + 10);
        EXPECT_EQ(f.getFilePos(), f.tell());
    }
    CMemStream m;
    int start = beginBlock(&m, CStr("song"));
    m.writeBlockHeader(CStr("part"), 10);
    writePayload(&m);
    m.endBlock(start);
    const std::vector<uint8_t> expected = bytesOf(m);
    EXPECT_EQ(readFileText(path), std::string(expected.begin(), expected.end()));
}

// The open fails because the folder is missing, yet written still counts the four bytes asked for.
// Comparing it with getSize() thus reveals a failed write even when return values were ignored.
TEST(BlockWriting, FileStreamWrittenCountShowsAFailedWrite) {
    CFileStream f(CStr((testTempDir() + "missing" + testPathSep() + "x.bin").c_str()), 1);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.writeInt(1), 0);
    EXPECT_EQ(f.written, 4);
    EXPECT_NE(f.written, f.getSize());
    EXPECT_EQ(f.readInt(), 0);
}

// The second constructor argument is the mode: 1 writes and can read back, 0 is read-only, and 2
// is refused although the file exists.
TEST(FileStream, ReadModeSizeAndReadBack) {
    std::string path = testTempDir() + "r.bin";
    {
        CFileStream w(CStr(path.c_str()), 1);
        w.writeString(CStr("abc"));
        w.seek(0, 0);
        // Reading right after writing in the same stream.
        EXPECT_STREQ(w.readString().text(), "abc");
        // The read stopped at offset 7 (4 length bytes, 3 letters), so this int goes there and the
        // file grows to 11.
        w.writeInt(-1);
        EXPECT_EQ(w.getSize(), 11);
    }
    CFileStream r(CStr(path.c_str()), 0);
    EXPECT_EQ(r.size, 11);
    EXPECT_STREQ(r.readString().text(), "abc");
    EXPECT_EQ(r.readInt(), -1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.writeInt(5), 0);  // read-only
    CFileStream none(CStr(path.c_str()), 2);
    EXPECT_FALSE(none.isOpen());
}

// A reader that knows "num" (one int) and "list" (nested blocks); a "num"
// block may declare more bytes than the reader takes.
void readBlocks(CStream* s, int end, std::vector<std::string>& seen) {
    CBlockReader r(s, end);
    while (r.next()) {
        if (r.name == "num") {
            seen.push_back("num " + std::to_string(s->readInt()));
        } else if (r.name == "list") {
            seen.push_back("list");
            // The nested walk is bounded by the list's own payload end, where the outermost call
            // passes -1 for no limit of its own.
            readBlocks(s, r.payloadEnd(), seen);
        } else {
            seen.push_back(std::string("skip ") + r.name.text());
            r.skip();
        }
    }
}

TEST(BlockReading, KnownBlocksFieldByFieldUnknownSkippedBySize) {
    CMemStream s;
    s.writeBlockHeader(CStr("num"), 4);
    s.writeInt(5);
    s.writeBlockHeader(CStr("NUM"), 6);  // names compare with their case
    s.writeInt(0);
    s.writeShort(0);
    s.writeBlockHeader(CStr("zzz"), 3);
    s.write("abc", 3);
    int list = beginBlock(&s, CStr("list"));
    s.writeBlockHeader(CStr("num"), 4);
    s.writeInt(6);
    s.writeBlockHeader(CStr("odd"), 0);
    s.endBlock(list);
    // Declares 8 bytes but its reader takes 4: the next block follows the field.
    s.writeBlockHeader(CStr("num"), 8);
    s.writeInt(7);
    s.writeBlockHeader(CStr("num"), 4);
    s.writeInt(8);
    s.seek(0, 0);
    std::vector<std::string> seen;
    readBlocks(&s, -1, seen);
    const std::vector<std::string> expected = {"num 5", "skip NUM", "skip zzz", "list",
                                               "num 6", "skip odd", "num 7",    "num 8"};
    EXPECT_EQ(seen, expected);
}

TEST(BlockReading, ASkipAfterReadingPartOfTheBlockLandsAtItsEnd) {
    // A reader may look at a block's first fields and then refuse it: the
    // skip goes to the block's declared end, however much was read.
    for (int taken : {0, 1, 4, 5, 6}) {
        CMemStream s;
        // The payload is 1 + 4 + 1 = 6 bytes behind a 12-byte header, so skip() must reach 18 from
        // 12, from inside the int, and from 18 itself.
        s.writeBlockHeader(CStr("pick"), 6);
        s.writeByte(9);
        s.writeInt(-1);
        s.writeByte(7);
        s.writeBlockHeader(CStr("num"), 4);
        s.writeInt(42);
        s.seek(0, 0);
        CBlockReader r(&s);
        ASSERT_TRUE(r.next());
        for (int i = 0; i < taken; ++i) s.readByte();
        r.skip();
        EXPECT_EQ(s.tell(), r.payloadEnd()) << taken;
        ASSERT_TRUE(r.next()) << taken;
        EXPECT_EQ(r.name, CStr("num")) << taken;
        EXPECT_EQ(s.readInt(), 42) << taken;
    }
}

// A size of -8 must be refused: from offset 11 it would lead back to 3, into bytes already read. A
// size past the end is let through once, and the walk stops after it.
TEST(BlockReading, DamagedStreamsEndTheWalk) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Counts what readBlocks records: a block whose header next() accepted, even if its
        // payload is cut short.
        size_t blocks;
    } cases[] = {
        {"empty", {}, 0},
        {"header cut short", {3, 0, 0, 0, 'n', 'u'}, 0},
        {"size missing", {3, 0, 0, 0, 'z', 'z', 'z', 1}, 0},
        {"negative size", {3, 0, 0, 0, 'z', 'z', 'z', 0xF8, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0},
        {"negative name length", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, 0},
        {"huge name length", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0}, 0},
        {"size past the end", {3, 0, 0, 0, 'z', 'z', 'z', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, 1},
        {"known block cut short", {3, 0, 0, 0, 'n', 'u', 'm', 4, 0, 0, 0, 9}, 1},
        {"empty last block", {3, 0, 0, 0, 'z', 'z', 'z', 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        CMemStream s;
        if (!c.bytes.empty()) s.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        s.seek(0, 0);
        std::vector<std::string> seen;
        readBlocks(&s, -1, seen);
        EXPECT_EQ(seen.size(), c.blocks) << c.what;
    }
}

TEST(BlockReading, NestedEndBeyondTheStreamIsCapped) {
    CMemStream s;
    s.writeBlockHeader(CStr("list"), 1000);
    s.writeBlockHeader(CStr("num"), 4);
    s.writeInt(3);
    s.seek(0, 0);
    CBlockReader r(&s);
    ASSERT_TRUE(r.next());
    // A 12-byte header and a 15-byte inner block make 27, so the declared end of 1012 is cut to 27
    // and a nested walk stays inside the stream.
    EXPECT_EQ(r.payloadEnd(), s.size);
}

}  // namespace
