/*
 * Runs CIniFile and the three line-splitting functions against real settings files in a temporary
 * folder. Most CIniFile tests write a starting file with iniWith, make their calls, then compare a
 * returned value or the full file text with joinLines of the expected lines. Because the text is
 * compared in full, a change in spacing, blank lines or section order fails a test just as a wrong
 * value does.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/ini_file.h"
#include "test_support.h"
#include "test_files.h"

namespace {

// A settings file with the given lines (CR LF between them).
std::string iniWith(const std::vector<std::string>& lines) {
    // The folder and the name are joined with nothing between them, so testTempDir has to return
    // text that ends in a separator.
    std::string path = testTempDir() + "settings.ini";
    writeFileText(path, joinLines(lines));
    return path;
}

// All three functions run on each line, so a row also states what the other two give: a header has
// no key or value, and an entry has no section. Blanks around the brackets go but those inside
// stay, so "  [ a ]  " names the section " a ". "=v" has an empty key and yet a value, so an empty
// key alone does not mean an empty line.
TEST(IniLine, SectionKeyAndValue) {
    struct Case {
        const char* line;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"[Audio]", "Audio", "", ""},
        {"  [ a ]  ", " a ", "", ""},
        {"[]", "", "", ""},
        {"[a", "", "", ""},
        {" driver = 1 ", "", "driver", "1"},
        {"k=a=b", "", "k", "a=b"},
        {"noequals", "", "", ""},
        {"=v", "", "", "v"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(iniLineSection(CStr(c.line)).text(), c.section) << c.line;
        EXPECT_STREQ(iniLineKey(CStr(c.line)).text(), c.key) << c.line;
        EXPECT_STREQ(iniLineValue(CStr(c.line)).text(), c.value) << c.line;
    }
}

// The key y sits under "[ a ]", whose name keeps its blanks, so looking in "a" gives the default.
// The key late sits under the second "[a]", which reads do not reach. The entry top stands before
// any header, and an empty section name does not find it.
TEST(CIniFile, ReadsCaseInsensitivelyFromTheFirstSectionOnly) {
    std::string path = iniWith({"top=0", "[Audio]", "driver = 1", "gain=12 dB", "k=a=b", "", "[a]", "x=1",
                                "[ a ]", "y=2", "[a]", "late=3"});
    CIniFile ini(CStr(path.c_str()));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"audio", "DRIVER", "1"}, {"AUDIO", "k", "a=b"}, {"a", "x", "1"},      {"a", "y", "def"},
        {"a", "late", "def"},     {"", "top", "def"},    {"none", "x", "def"}, {"audio", "missing", "def"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ini.readString(CStr(c.section), CStr(c.key), CStr("def")).text(), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.readInt(CStr("audio"), CStr("driver"), 5), 1);
    // The letters after the number make readInt fall back to the default 5 instead of taking the
    // leading 12.
    EXPECT_EQ(ini.readInt(CStr("audio"), CStr("gain"), 5), 5);
    EXPECT_EQ(ini.readInt(CStr("audio"), CStr("nothing"), -3), -3);
}

TEST(CIniFile, MissingFileReadsAsEmptyAndIsCreatedByAWrite) {
    std::string path = testTempDir() + "new.ini";
    CIniFile ini(CStr(path.c_str()));
    EXPECT_STREQ(ini.readString(CStr("s"), CStr("k"), CStr("d")).text(), "d");
    CStrList l;
    // A section that is not there adds nothing to the list and is no error.
    ini.readSection(CStr("s"), &l);
    EXPECT_EQ(l.count(), 0);
    ini.writeInt(CStr("s"), CStr("k"), -7);
    // A created file starts with the header at once and has no CR LF after its last line. It is
    // read while ini still exists, so the write must reach the disk within writeInt and not wait
    // for the destructor.
    EXPECT_EQ(readFileText(path), "[s]\r\nk=-7");
    // A second view sees what the first wrote.
    EXPECT_EQ(CIniFile(CStr(path.c_str())).readInt(CStr("S"), CStr("K"), 0), -7);
}

// One writeString per row, with the full file before and after. A changed line keeps its text up
// to the equals sign, so "driver = 1" becomes "driver =0" with the blank before the sign kept and
// none added after it. Writes look in the first matching section only: n=1 in a second "[a]" is
// left alone and a new n=2 goes into the first.
TEST(CIniFile, WriteRewriteRules) {
    struct Case {
        const char* what;
        std::vector<std::string> before;
        const char* section;
        const char* key;
        const char* value;
        // In the row that appends a section, the two empty strings at the end of before make the
        // text end in CR LF twice. That is one blank line, so one blank line stands ahead of "[s]"
        // in after.
        std::vector<std::string> after;
    } cases[] = {
        {"keeps the key as the file spells it",
         {"[Audio]", "driver = 1"},
         "audio",
         "DRIVER",
         "0",
         {"[Audio]", "driver =0"}},
        {"new key before the blank lines",
         {"[a]", "k=1", "", "[b]"},
         "a",
         "n",
         "2",
         {"[a]", "k=1", "n=2", "", "[b]"}},
        {"new key after a last header", {"x=1", "[a]"}, "a", "n", "2", {"x=1", "[a]", "n=2"}},
        {"new key in a section of blank lines",
         {"[a]", "", "", "[b]"},
         "a",
         "n",
         "2",
         {"[a]", "n=2", "", "", "[b]"}},
        {"new section appended", {"[a]", "k=1", "", ""}, "s", "k", "v", {"[a]", "k=1", "", "[s]", "k=v"}},
        {"first of two sections",
         {"[a]", "x=1", "[a]", "n=1"},
         "a",
         "n",
         "2",
         {"[a]", "x=1", "n=2", "[a]", "n=1"}},
        {"lines trimmed on rewrite",
         {"  [a]  ", "  k = 1  ", " other "},
         "a",
         "k",
         "2",
         {"[a]", "k =2", "other"}},
        {"value keeps its equals signs", {"[a]", "k=1"}, "a", "k", "x=y", {"[a]", "k=x=y"}},
    };
    for (const Case& c : cases) {
        std::string path = iniWith(c.before);
        CIniFile(CStr(path.c_str())).writeString(CStr(c.section), CStr(c.key), CStr(c.value));
        EXPECT_EQ(readFileText(path), joinLines(c.after)) << c.what;
    }
}

// Reading and deleting reach differently far. The read of n stops at the first "[a]", which lacks
// it, and gives the default, while deleteKey goes on to the second "[a]". It passes over n=0 in
// "[b]" and takes out n=1 alone, so the duplicate n=2 remains.
TEST(CIniFile, DeleteKeySearchesLaterSectionsOfTheSameName) {
    std::string path = iniWith({"[a]", "x=1", "[b]", "n=0", "[a]", "n=1", "n=2"});
    CIniFile ini(CStr(path.c_str()));
    EXPECT_STREQ(ini.readString(CStr("a"), CStr("n"), CStr("def")).text(), "def");
    ini.deleteKey(CStr("A"), CStr("N"));
    EXPECT_EQ(readFileText(path), joinLines({"[a]", "x=1", "[b]", "n=0", "[a]", "n=2"}));
    // Deleting a key that no matching section holds leaves the file text as it was.
    ini.deleteKey(CStr("a"), CStr("missing"));
    EXPECT_EQ(readFileText(path), joinLines({"[a]", "x=1", "[b]", "n=0", "[a]", "n=2"}));
}

// The blank line ahead of "[b]" belongs to the deleted section and goes with it. The later "[a]"
// stays and is from then on the first of its name.
TEST(CIniFile, DeleteSectionRemovesOnlyTheFirst) {
    std::string path = iniWith({"[a]", "x=1", "", "[b]", "y=2", "[a]", "z=3"});
    CIniFile(CStr(path.c_str())).deleteSection(CStr("A"));
    EXPECT_EQ(readFileText(path), joinLines({"[b]", "y=2", "[a]", "z=3"}));
}

// The first section of the name is removed and the new one is appended, with the header spelled as
// the caller gave it: "[A]", not "[a]". Since the old second "[a]" now stands ahead of it, a read
// of that section finds z=3 and not p=1.
TEST(CIniFile, ReplaceSectionPutsTheNewLinesAtTheEnd) {
    std::string path = iniWith({"[a]", "x=1", "", "[b]", "y=2", "[a]", "z=3"});
    CIniFile ini(CStr(path.c_str()));
    CStrList lines;
    lines.add(CStr("p=1"));
    lines.add(CStr("q=2"));
    ini.replaceSection(CStr("A"), lines);
    EXPECT_EQ(readFileText(path), joinLines({"[b]", "y=2", "[a]", "z=3", "[A]", "p=1", "q=2"}));
    // An empty list amounts to a deletion: no bare "[b]" header is left behind.
    ini.replaceSection(CStr("b"), CStrList());
    EXPECT_EQ(readFileText(path), joinLines({"[a]", "z=3", "[A]", "p=1", "q=2"}));
    // With no section of that name to remove, the lines are just appended under a new header.
    ini.replaceSection(CStr("new"), lines);
    EXPECT_EQ(readFileText(path), joinLines({"[a]", "z=3", "[A]", "p=1", "q=2", "[new]", "p=1", "q=2"}));
}

// Every access reads the whole file: a section of thousands of lines read
// and changed line by line stays right at its far end.
TEST(CIniFile, ALongSectionIsReadAndChangedAtItsEnd) {
    std::vector<std::string> text = {"[SampleFolders]"};
    // The keys run from kit0 to kit4999, so kit4999 is the last line of the section and kit4998
    // the one before it.
    for (int i = 0; i < 5000; ++i) text.push_back("D:\\kit" + std::to_string(i) + "=kit");
    text.push_back("[options]");
    text.push_back("page=3");
    std::string path = iniWith(text);
    CIniFile ini(CStr(path.c_str()));
    EXPECT_EQ(ini.readInt(CStr("options"), CStr("page"), 0), 3);
    EXPECT_STREQ(ini.readString(CStr("SampleFolders"), CStr("d:\\KIT4999"), CStr("")).text(), "kit");
    ini.writeInt(CStr("options"), CStr("page"), 4);
    ini.deleteKey(CStr("SampleFolders"), CStr("D:\\kit4998"));
    CStrList lines;
    ini.readSection(CStr("SampleFolders"), &lines);
    // 5000 lines less the one deleted.
    EXPECT_EQ(lines.count(), 4999);
    EXPECT_EQ(ini.readInt(CStr("options"), CStr("page"), 0), 4);
}

// readSection appends to the list it is given, so "kept" stays at index 0 and the count is 1 + 2 =
// 3. Lines come back unsplit: "C:\a" counts although it has no equals sign, and "k = v" keeps its
// blanks.
TEST(CIniFile, ReadSectionAddsNonEmptyLinesWhole) {
    std::string path = iniWith({"[SampleFolders]", "C:\\a", "", "k = v", "[other]", "x"});
    CStrList l;
    l.add(CStr("kept"));
    CIniFile(CStr(path.c_str())).readSection(CStr("samplefolders"), &l);
    ASSERT_EQ(l.count(), 3);
    EXPECT_STREQ(l.getAt(0).text(), "kept");
    EXPECT_STREQ(l.getAt(1).text(), "C:\\a");
    EXPECT_STREQ(l.getAt(2).text(), "k = v");
}

// The long line lies in a section the write does not touch. It still passes through the rewrite,
// so a fixed line length anywhere on that path would cut it.
TEST(CIniFile, LongValuesSurviveARewrite) {
    std::string longValue(1000, 'p');
    std::string path = iniWith({"[last]", "file=" + longValue, "[b]", "k=1"});
    CIniFile ini(CStr(path.c_str()));
    ini.writeString(CStr("b"), CStr("k"), CStr("2"));
    EXPECT_EQ(readFileText(path), joinLines({"[last]", "file=" + longValue, "[b]", "k=2"}));
    EXPECT_EQ(std::string(ini.readString(CStr("last"), CStr("file"), CStr("")).text()), longValue);
}

TEST(CIniFile, GarbageFileGivesDefaults) {
    std::string path = testTempDir() + "garbage.ini";
    FILE* f = fopen(path.c_str(), "wb");
    // 131 is odd, so the low byte runs through all 256 values and repeats. The file thus holds
    // zero bytes, line ends, brackets and equals signs; binary mode keeps them as written.
    for (int i = 0; i < 20000; ++i) fputc((i * 131) & 0xFF, f);
    fclose(f);
    CIniFile ini(CStr(path.c_str()));
    EXPECT_EQ(ini.readInt(CStr("options"), CStr("multicore"), 1), 1);
    ini.writeInt(CStr("options"), CStr("multicore"), 0);
    // The default is 1, so a 0 can only have come from the entry just written behind the garbage.
    EXPECT_EQ(ini.readInt(CStr("options"), CStr("multicore"), 1), 0);
}

}  // namespace
