/*
 * Checks CMemStream, a byte stream in a memory block that grows as needed, and its saving to and
 * loading from files. The table runs one short function on a fresh stream per row and then
 * compares size, capacity and position, three values that can move apart. Each function hands back
 * the result of its last call through a shared static variable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/mem_stream.h"
#include "test_support.h"

namespace {

TEST(CMemStream, EdgeCases) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*run)(CMemStream&);
        int size, capacity, position;
        int result;  // of the last operation
    };
    // Static because a lambda without captures can use a static local but not an ordinary one.
    static int last;
    const Case cases[] = {
        {"new stream", [](CMemStream& s) { last = 0; }, 0, 0, 0, 0},
        {"one byte", [](CMemStream& s) { last = s.writeByte(7); }, 1, 8192, 1, 1},
        {"8193 bytes",
         [](CMemStream& s) {
             std::vector<char> b(8193);
             // Capacity grows in steps of 8192, so one byte more than a step takes two: 16384.
             last = s.write(b.data(), 8193);
         },
         8193, 16384, 8193, 8193},
        {"read at the end",
         [](CMemStream& s) {
             char b[4];
             s.writeInt(1);
             last = s.read(b, 4);
         },
         4, 8192, 4, 0},
        {"read past the end",
         [](CMemStream& s) {
             char b[4];
             s.writeInt(1);
             s.seek(10, 0);
             // The result is the size 4 less the position 10, so a read can return a number below
             // zero.
             last = s.read(b, 4);
         },
         4, 8192, 10, -6},
        {"read at a negative position",
         [](CMemStream& s) {
             char b[4];
             s.writeInt(1);
             s.seek(-3, 1);
             // The position goes 4 - 3 = 1 and then 1 - 5 = -4: seek does not stop at the start of
             // the stream.
             s.seek(-5, 1);
             last = s.read(b, 4);
         },
         4, 8192, -4, 0},
        {"negative read count",
         [](CMemStream& s) {
             char b[4];
             s.writeInt(1);
             s.seek(0, 0);
             last = s.read(b, -1);
         },
         4, 8192, 0, 0},
        {"setSize below the position",
         [](CMemStream& s) {
             s.writeInt(1);
             // Cutting the stream below the position pulls the position back, here from 4 to 2.
             s.setSize(2);
             last = s.tell();
         },
         2, 8192, 2, 2},
        {"setSize grows",
         [](CMemStream& s) {
             s.writeInt(1);
             s.setSize(9000);
             last = s.tell();
         },
         9000, 16384, 4, 4},
        {"setSize 0 frees",
         [](CMemStream& s) {
             s.writeInt(1);
             s.setSize(0);
             last = s.buffer == nullptr;
         },
         0, 0, 0, 1},
        {"seek from the end",
         [](CMemStream& s) {
             s.writeInt(1);
             last = s.seek(-1, 2);
         },
         4, 8192, 3, 3},
        {"seek with an unknown whence",
         [](CMemStream& s) {
             s.writeInt(1);
             last = s.seek(0, 7);
         },
         4, 8192, 4, 4},
        {"write past the end",
         [](CMemStream& s) {
             s.seek(6, 0);
             // The six skipped bytes count towards the size: 6 + 1 = 7.
             last = s.writeByte(1);
         },
         7, 8192, 7, 1},
        {"write of nothing at 0",
         [](CMemStream& s) {
             char b = 0;
             // A write of no bytes does not allocate, so the capacity stays 0.
             last = s.write(&b, 0);
         },
         0, 0, 0, 0},
        {"write at a negative position",
         [](CMemStream& s) {
             s.seek(-2, 0);
             last = s.writeInt(1);
         },
         0, 0, -2, 0},
        {"capacity rounds up", [](CMemStream& s) { last = s.setCapacity(1); }, 0, 8192, 0, 1},
        {"capacity below size cuts size",
         [](CMemStream& s) {
             std::vector<char> b(9000);
             s.write(b.data(), 9000);
             // 100 rounds up to 8192, which is less than the 9000 bytes held. The size is cut to
             // fit, but unlike setSize this leaves the position at 9000.
             last = s.setCapacity(100);
         },
         8192, 8192, 9000, 1},
    };
    for (const Case& c : cases) {
        CMemStream s;
        // No row expects -999, so a function that fails to set last cannot pass on the result of
        // the row before.
        last = -999;
        c.run(s);
        EXPECT_EQ(s.size, c.size) << c.what;
        EXPECT_EQ(s.capacity, c.capacity) << c.what;
        EXPECT_EQ(s.position, c.position) << c.what;
        EXPECT_EQ(last, c.result) << c.what;
        EXPECT_EQ(s.getFilePos(), 0) << c.what;
    }
}

TEST(CMemStream, GrowingKeepsTheBytes) {
    CMemStream s;
    for (int i = 0; i < 5000; ++i) s.writeInt(i);
    s.seek(0, 0);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(s.readInt(), i);
    // 5000 integers of 4 bytes take 20000 bytes, which needs three steps of 8192.
    EXPECT_EQ(s.capacity, 24576);
}

TEST(CMemStream, SaveAndLoadFile) {
    std::string path = testTempDir() + "data.bin";
    CMemStream out;
    out.writeString(CStr("hello"));
    out.writeInt(42);
    ASSERT_TRUE(out.saveToFile(CStr(path.c_str())));

    CMemStream in;
    in.writeInt(99);  // replaced by the file
    ASSERT_TRUE(in.loadFromFile(CStr(path.c_str())));
    // 4 bytes of string length, 5 of text and 4 for the integer. The 99 written earlier is gone,
    // and loading leaves the position at the start, ready to read.
    EXPECT_EQ(in.size, 13);
    EXPECT_EQ(in.tell(), 0);
    EXPECT_STREQ(in.readString().text(), "hello");
    EXPECT_EQ(in.readInt(), 42);
}

// An empty file counts as a failed load, like a missing one. In both cases the 4 bytes and the
// position must survive, so the old content may not be dropped before the load is sure to succeed.
TEST(CMemStream, LoadOfEmptyOrMissingFileKeepsTheStream) {
    std::string dir = testTempDir();
    std::string empty = dir + "empty.bin";
    // Opening for writing and closing at once leaves a file of no bytes.
    fclose(fopen(empty.c_str(), "wb"));
    CMemStream s;
    s.writeInt(5);
    EXPECT_FALSE(s.loadFromFile(CStr(empty.c_str())));
    EXPECT_FALSE(s.loadFromFile(CStr((dir + "missing.bin").c_str())));
    EXPECT_EQ(s.size, 4);
    EXPECT_EQ(s.tell(), 4);
}

TEST(CMemStream, SaveReportsAFileThatCannotBeCreated) {
    // The folder is not created first, so the file cannot be opened for writing.
    std::string path = testTempDir() + "no-such-folder" + testPathSep() + "x.bin";
    CMemStream s;
    s.writeInt(5);
    EXPECT_FALSE(s.saveToFile(CStr(path.c_str())));
}

}  // namespace
