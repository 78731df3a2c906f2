/*
 * Checks small helpers around files and controllers: finding a free file name, reading a type
 * number out of a block file, matching MIDI messages to controller kinds, and counting controller
 * lanes. The name search asks a callback whether a path exists, so a set in memory stands in for
 * the disk. The type reader is run on real files in the test folder, written through CFileStream,
 * with the stream out of scope before the file is read back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "framework/base/list.h"
#include "sequencer/model/file_names.h"
#include "test_support.h"

namespace {

// inSet receives just a path, so the set reaches it through this pointer. It must point to a live
// set before uniqueFilePath runs; the test below points it at a local.
std::set<std::string>* existing;
bool inSet(const CStr& path) { return existing->count(path.text()) != 0; }

TEST(FileNames, UniqueFilePathCountsUpFromOne) {
    std::set<std::string> files;
    existing = &files;
    // A free name gets no number, and the separator is added when the folder lacks one. The next
    // call passes a folder ending in a backslash, which must not be doubled.
    EXPECT_STREQ(uniqueFilePath("render", ".wav", "C:\\songs", inSet).text(), "C:\\songs\\render.wav");
    files = {"C:\\songs\\render.wav"};
    EXPECT_STREQ(uniqueFilePath("render", ".wav", "C:\\songs\\", inSet).text(), "C:\\songs\\render1.wav");
    files = {"C:\\songs\\render.wav", "C:\\songs\\render1.wav", "C:\\songs\\render2.wav"};
    EXPECT_STREQ(uniqueFilePath("render", ".wav", "C:\\songs", inSet).text(), "C:\\songs\\render3.wav");
    // "Mix 3"-style: the number follows the name directly.
    files = {"x\\Mix .qv", "x\\Mix 1.qv", "x\\Mix 2.qv"};
    EXPECT_STREQ(uniqueFilePath("Mix ", ".qv", "x", inSet).text(), "x\\Mix 3.qv");
    files.clear();
    // An empty folder still gets the separator, so the path starts with a backslash.
    EXPECT_STREQ(uniqueFilePath("take", ".wav", "", inSet).text(), "\\take.wav");
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The two blocks written
// first make the reader skip over content to reach the type.
void writeBlocks(const std::string& path, bool withType, int type) {
    CFileStream f(CStr(path.c_str()), 1);
    ASSERT_TRUE(f.isOpen());
    f.writeBlockHeader("name", 5);
    f.write("hello", 5);
    int start = beginBlock(&f, "other");
    f.writeInt(1);
    f.writeInt(2);
    f.endBlock(start);
    if (withType) {
        f.writeBlockHeader("filetype", 4);
        f.writeInt(type);
        // A second type block with another number: a reader that went on to the last one would
        // return 99.
        f.writeBlockHeader("filetype", 4);
        f.writeInt(99);
    }
}

TEST(FileNames, ReadFileTypeFindsTheFirstTopLevelBlock) {
    std::string dir = testTempDir();
    writeBlocks(dir + "sound.qvs", true, 3);
    EXPECT_EQ(readFileType(CStr((dir + "sound.qvs").c_str())), 3);
    writeBlocks(dir + "none.qvs", false, 0);
    // A file without the block and a file that does not exist give the same -1, so callers cannot
    // tell them apart by the result.
    EXPECT_EQ(readFileType(CStr((dir + "none.qvs").c_str())), -1);
    EXPECT_EQ(readFileType(CStr((dir + "missing.qvs").c_str())), -1);
    // A damaged header ends the search instead of reading past the end.
    {
        CFileStream f(CStr((dir + "cut.qvs").c_str()), 1);
        // The header claims 1000 bytes but 4 follow. The braces end the stream's life before the
        // file is read.
        f.writeBlockHeader("name", 1000);
        f.writeInt(1);
    }
    EXPECT_EQ(readFileType(CStr((dir + "cut.qvs").c_str())), -1);
    // Only the first "filetype" block counts: one too short for its number
    // gives -1, never a later block's.
    {
        CFileStream f(CStr((dir + "short.qvs").c_str()), 1);
        f.writeBlockHeader("filetype", 2);
        f.writeByte(1);
        f.writeByte(0);
        f.writeBlockHeader("filetype", 4);
        f.writeInt(7);
    }
    EXPECT_EQ(readFileType(CStr((dir + "short.qvs").c_str())), -1);
    // A number cut off by the file's end is no number either.
    {
        CFileStream f(CStr((dir + "cutnumber.qvs").c_str()), 1);
        f.writeBlockHeader("filetype", 4);
        f.writeByte(9);
    }
    EXPECT_EQ(readFileType(CStr((dir + "cutnumber.qvs").c_str())), -1);
}

TEST(ControllerKind, MatchesAndNames) {
    // The status is in the low byte, then the two data bytes: 0x643C91 is a note-on (0x9) with key
    // 60 and velocity 100. The channel nibbles differ on purpose of the match: the matcher gets no
    // channel, so 0xB2 and 0xB0 both count as controllers.
    const uint32_t on = 0x643C91, off = 0x003C81, cc7 = 0x4007B2, cc74 = 0x404AB0, bend = 0x2000E3,
                   prog = 0x0005C0, pressure = 0x0040D0, poly = 0x403CA0;
    // The number matters for kind -1, where controller 7 must not match 74. Kind -4 takes
    // polyphonic pressure (0xA0) and refuses channel pressure (0xD0), which belongs to -2.
    struct Case { int kind, number; uint32_t message; bool match; } cases[] = {
        {0, 0, off, true},        {-102, 0, prog, true},    {-100, 0, on, true},     {-100, 0, off, false},
        {-6, 0, on, true},        {-6, 0, cc7, false},      {-5, 0, prog, true},     {-4, 0, poly, true},
        {-4, 0, pressure, false}, {-3, 0, bend, true},      {-2, 0, pressure, true}, {-1, 7, cc7, true},
        {-1, 7, cc74, false},     {-1, 74, cc74, true},     {-7, 0, cc7, false},     {5, 0, on, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesControllerKind(c.message, c.kind, c.number), c.match) << c.kind << " " << std::hex << c.message;

    // Kinds that match the same message can be named differently: -102 and -5 both match a program
    // change. A kind without a name gives an empty text, and -1 builds its name from the number.
    struct Name { int kind, number; const char* text; } names[] = {
        {-1, 74, "CC74"},      {-3, 0, "Pitch Wheel"}, {-100, 0, ""},         {-102, 0, "Param"},
        {-6, 0, "Velocity"},   {-5, 0, "Prog.change"}, {-4, 0, "Aftertouch"}, {-2, 0, "Channel pressure"},
        {0, 0, ""},            {3, 0, ""},
    };
    for (const Name& n : names) EXPECT_STREQ(controllerKindName(n.kind, n.number).text(), n.text) << n.kind;
}

TEST(ControllerLane, DefaultsAndCountingShownSelectedLanes) {
    CControllerLane a, b, c;
    EXPECT_EQ(a.type, 2);
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(a.height, 40);
    EXPECT_EQ(a.target, nullptr);
    EXPECT_FLOAT_EQ(a.lastSent, -1.0f);
    EXPECT_EQ(a.outputKind, 1);
    EXPECT_EQ(a.muted, 0);
    // a is selected and shown, b is selected but hidden, and c is left at its defaults, so a count
    // of 1 needs both conditions. A null list counts as 0.
    a.flags = 1;
    b.flags = 1;
    b.shown = 0;
    CList lanes;
    lanes.add(&a);
    lanes.add(&b);
    lanes.add(&c);
    EXPECT_EQ(countShownControllerLanes(&lanes), 1);
    EXPECT_EQ(countShownControllerLanes(nullptr), 0);
}

}  // namespace
