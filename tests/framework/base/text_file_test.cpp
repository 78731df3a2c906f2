/*
 * Checks how a string list becomes a text file and back: the exact bytes saved, how lines are
 * split and trimmed on load, and what survives a failed load or save. The tests prepare files as
 * raw bytes and compare raw bytes, so line endings are seen untranslated. The save tests also lean
 * on the name of the temporary, the target's name plus ".~tmp": they look for it afterwards, or
 * block it beforehand to make the save fail.
 */
#include <gtest/gtest.h>

#include <cstdio>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <string>
#include <vector>

#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/base/thread.h"
#include "test_support.h"
#include "test_files.h"

namespace {

TEST(TextFile, SavesLinesWithCrLfBetweenAndNoneAfterTheLast) {
    std::string path = testTempDir() + "t.txt";
    CStrList l;
    l.add(CStr("one"));
    l.add(CStr(""));
    l.add(CStr(" two "));
    ASSERT_TRUE(l.saveToFile(CStr(path.c_str())));
    // The empty item shows as two breaks in a row, and the blanks around "two" are written as they
    // stand: trimming belongs to loading, not saving.
    EXPECT_EQ(readFileText(path), "one\r\n\r\n two ");
    // Saved over the three lines above, so an empty result means the old bytes were cut off. Had
    // the file been removed, the helper would return "<missing>".
    CStrList empty;
    ASSERT_TRUE(empty.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readFileText(path), "");
}

TEST(TextFile, LoadsTrimmedLines) {
    struct Case {
        const char* what;
        std::string text;
        // Blanks are trimmed but tabs stay. A final break closes its line without opening another,
        // so "a\nb\n" gives two items, while "a\n  " has two blanks after the break and gives a
        // second, empty item.
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "a\r\n b \r\nc", {"a", "b", "c"}},
        {"lf and a final break", "a\nb\n", {"a", "b"}},
        {"empty lines kept", "a\n\n\nb", {"a", "", "", "b"}},
        {"blank last line", "a\n  ", {"a", ""}},
        {"tabs stay", "\tx\t\n", {"\tx\t"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        std::string path = testTempDir() + "t.txt";
        writeFileText(path, c.text);
        CStrList l;
        // Loading must replace this item, not append to it; in the empty file case the list has to
        // end up with no items.
        l.add(CStr("old"));
        ASSERT_TRUE(l.loadFromFile(CStr(path.c_str()))) << c.what;
        EXPECT_EQ(itemsOf(l), c.lines) << c.what;
    }
}

TEST(TextFile, LongLinesStayWhole) {
    std::string path = testTempDir() + "long.txt";
    std::string longLine(5000, 'x');
    longLine[300] = '=';
    writeFileText(path, "short\r\n" + longLine + "\r\nend");
    CStrList l;
    ASSERT_TRUE(l.loadFromFile(CStr(path.c_str())));
    // Reading in pieces shorter than 5000 characters and taking each piece for a line would give
    // more than three items.
    ASSERT_EQ(l.count(), 3);
    EXPECT_EQ(std::string(l.getAt(1).text()), longLine);
    ASSERT_TRUE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readFileText(path), "short\r\n" + longLine + "\r\nend");
}

TEST(TextFile, MissingFileKeepsTheItems) {
    CStrList l;
    l.add(CStr("keep"));
    // Unlike an empty file, which loads successfully and clears the list, a file that cannot be
    // opened returns false before the items are touched.
    EXPECT_FALSE(l.loadFromFile(CStr((testTempDir() + "missing.txt").c_str())));
    EXPECT_EQ(itemsOf(l), std::vector<std::string>{"keep"});
}

TEST(TextFile, SortedListSortsTheLines) {
    std::string path = testTempDir() + "s.txt";
    writeFileText(path, "b\r\nC\r\na");
    CStrList l;
    // Set before the load, so the lines come out ordered. "C" after "b" shows that case is
    // ignored: by byte value 'C' (67) would come before 'a' (97).
    l.sorted = true;
    ASSERT_TRUE(l.loadFromFile(CStr(path.c_str())));
    EXPECT_EQ(itemsOf(l), (std::vector<std::string>{"a", "b", "C"}));
}

TEST(TextFile, DeleteFilesRemovesNamedFilesAndEmptiesTheList) {
    std::string dir = testTempDir();
    writeFileText(dir + "a.tmp", "x");
    writeFileText(dir + "b.tmp", "y");
    CStrList l;
    l.add(CStr((dir + "a.tmp").c_str()));
    // The missing name stands between two real ones, so b.tmp disappearing shows that one failed
    // delete does not end the loop.
    l.add(CStr((dir + "missing.tmp").c_str()));
    l.add(CStr((dir + "b.tmp").c_str()));
    l.deleteFiles();
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(fopen((dir + "a.tmp").c_str(), "rb"), nullptr);
    EXPECT_EQ(fopen((dir + "b.tmp").c_str(), "rb"), nullptr);
}

}  // namespace

namespace {

TEST(TextFile, SaveReplacesTheFileAndLeavesNoTemporary) {
    std::string path = testTempDir() + "settings.ini";
    ASSERT_TRUE(writeFileText(path, "old"));
    CStrList l;
    l.add(CStr("new"));
    ASSERT_TRUE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readFileText(path), "new");
    EXPECT_EQ(readFileText(path + ".~tmp"), "<missing>");
}

#ifndef _WIN32
TEST(TextFile, FailedWriteKeepsTheOldFile) {
    // The temporary beside the file lands on a full disk.
    std::string path = testTempDir() + "settings.ini";
    ASSERT_TRUE(writeFileText(path, "[audio]\r\ndriver=1"));
    // Opening the temporary follows this link to /dev/full, where the open succeeds but writes
    // fail for lack of space.
    ASSERT_EQ(symlink("/dev/full", (path + ".~tmp").c_str()), 0);
    CStrList l;
    l.add(CStr(std::string(100000, 'x').c_str()));
    EXPECT_FALSE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readFileText(path), "[audio]\r\ndriver=1");
}
#endif

}  // namespace

namespace {

// No temporary can be made beside the file (a folder takes its name): the
// save fails and the file is left whole, never written in place.
TEST(TextFile, ASaveThatCannotWriteBesideTheFileLeavesItWhole) {
    const std::string path = testTempDir() + "blocked.ini";
    ASSERT_TRUE(writeFileText(path, "[audio]\r\ndriver=1"));
    ASSERT_TRUE(makeFolder(CStr((path + ".~tmp").c_str())));
    CStrList l;
    l.add(CStr("[audio]"));
    l.add(CStr("driver=2"));
    EXPECT_FALSE(l.saveToFile(CStr(path.c_str())));
    EXPECT_EQ(readFileText(path), "[audio]\r\ndriver=1");
}

#ifdef _WIN32
// A reader holding the file open (another thread reading the settings)
// refuses the move over it: the save waits a little for it, then fails
// with the old file whole and no temporary left; a reader that lets go
// meanwhile lets the save through.
TEST(TextFile, AFileHeldOpenIsReplacedOnceLetGoOrLeftWhole) {
    const std::string path = testTempDir() + "held.ini";
    ASSERT_TRUE(writeFileText(path, "old"));
    CStrList l;
    l.add(CStr("new"));
    {
        CFileStream reader(CStr(path.c_str()), 0);
        ASSERT_TRUE(reader.isOpen());
        EXPECT_FALSE(l.saveToFile(CStr(path.c_str())));
        EXPECT_EQ(readFileText(path), "old");
        EXPECT_EQ(readFileText(path + ".~tmp"), "<missing>");
    }
    CFileStream* reader = new CFileStream(CStr(path.c_str()), 0);
    ASSERT_TRUE(reader->isOpen());
    struct CLetGo : CThread {
        // The thread takes over the reader and deletes it, which closes the file; that is why the
        // reader is on the heap and not deleted by the test.
        CFileStream* held = nullptr;
        void run() override {
            sleepMs(50);
            delete held;
        }
    } letGo;
    letGo.held = reader;
    letGo.waitOnStop = true;
    ASSERT_TRUE(letGo.start());
    // Starts while the reader is normally still open, so the save has to outlast the 50 ms the
    // thread sleeps.
    EXPECT_TRUE(l.saveToFile(CStr(path.c_str())));
    letGo.stop();
    EXPECT_EQ(readFileText(path), "new");
}
#endif

}  // namespace
