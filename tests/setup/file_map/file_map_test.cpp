// The file mapper's document: the ".qvf" bytes, the reader's choices, the
// start-up selection, the window's edits and the program-change hand-off.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "largest_allocation.h"
#include "setup/file_map/file_map.h"
#include "setup/file_map/file_map_file.h"
#include "../setup_settings.h"
#include "test_support.h"

namespace {

// Binary mode keeps every CR and LF, so line ends can be compared exactly. A file that cannot be
// opened gives "", the same as an empty one, so tests that care about the difference ask
// fileExists().
std::string fmBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream is a temporary, so the file is closed by the end of the
// statement and can be read at once.
void fmWrite(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A "|" follows every entry, which keeps empty ones visible: "a.qv||" is two entries, the second
// without text, while "" is no entry at all.
std::string fmJoined(const CStrList& list) {
    std::string s;
    for (int i = 0; i < list.count(); ++i) s += std::string(list.getAt(i).text()) + "|";
    return s;
}

// The length is passed along, so text with zero bytes reaches the reader whole. The stream is
// handed over as the writing left it, with no seek back.
std::string fmRead(const std::string& text) {
    CMemStream s;
    s.write(text.data(), static_cast<int>(text.size()));
    CStrList out;
    readFileMap(&s, &out);
    return fmJoined(out);
}

// A filemaps folder with maps of the given names, each holding entries.
struct FileMapFolder {
    FileMapFolder() : settings(), dir(testTempDir()) {}
    // The entries go in as they are, with no line breaks between them, so maps made here also show
    // that the reader does not need the line ends that saveFileMap() writes. Returns the full
    // path.
    std::string add(const std::string& name, const std::string& entries) {
        fmWrite(dir + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList>" + entries + "</projectList>");
        return dir + name;
    }
    // Lives as long as the test does, because CFileMap stores the name of the current map in the
    // settings and tests read it back through this member.
    CSetupSettings settings;
    std::string dir;
};

}  // namespace

TEST(FileMapFile, EntriesAreWrittenOnePerLineWithCrLfBetweenAndNoneAfter) {
    const std::string dir = testTempDir();
    CStrList two;
    two.add(CStr("c:\\a.qv"));
    two.add(CStr("c:\\b.qv"));
    ASSERT_TRUE(saveFileMap(CStr((dir + "two.qvf").c_str()), two));
    EXPECT_EQ(fmBytes(dir + "two.qvf"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList>\r\n<project>c:\\a.qv</project>\r\n"
              "<project>c:\\b.qv</project>\r\n</projectList>");
    CStrList none;
    // With no entries the two list tags stand together on one line; the CR LF after the opening
    // tag comes only with a first entry.
    ASSERT_TRUE(saveFileMap(CStr((dir + "none.qvf").c_str()), none));
    EXPECT_EQ(fmBytes(dir + "none.qvf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList></projectList>");
}

TEST(FileMapFile, ReaderTakesTheFirstListInAnyCaseAndOnlyChildrenNamedProject) {
    struct Case {
        const char* text;
        const char* entries;
    };
    // The list's own tag matches in any case, but an entry's tag must be exactly "project": in the
    // first case "Project" with y.qv is passed over.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><PROJECTLIST><project>x.qv</project><Project>y.qv</Project></PROJECTLIST>", "x.qv|"},
        // Paths as they stand, entities and ampersands included.
        {"<?xml?><projectList><project>c:\\R&B\\it&apos;s &amp; more.qv</project></projectList>",
         "c:\\R&B\\it&apos;s &amp; more.qv|"},
        // Only the first list; grandchildren and other elements pass.
        {"<?xml?><other><project>o.qv</project></other><projectList><project>a.qv</project>"
         "<group><project>deep.qv</project></group><project>b.qv</project></projectList>"
         "<projectList><project>second.qv</project></projectList>",
         "a.qv|b.qv|"},
        // Cut off inside an entry: the entry counts, with no text.
        {"<?xml?><projectList><project>a.qv</project><project>half", "a.qv||"},
        {"<?xml?><projectList></projectList>", ""},
        {"[map]\r\ntest=test", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fmRead(c.text), c.entries) << c.text;
}

TEST(FileMapFile, WrittenListsReadBackUnchanged) {
    CStrList paths;
    // Neither side escapes or decodes: a bare "&", a ready-made "&apos;" and leading spaces must
    // all come back as they went in.
    for (const char* p : {"c:\\R&B\\a.qv", "d:\\it&apos;s.qv", "e:\\x &amp; y\\z.qv", "  spaced .qv"}) paths.add(CStr(p));
    CStrList lines;
    fileMapLines(paths, &lines);
    std::string text;
    // The lines come without their ends, so CR LF is put before each one but the first, the same
    // shape as the saved file.
    for (int i = 0; i < lines.count(); ++i) text += std::string(i ? "\r\n" : "") + lines.getAt(i).text();
    EXPECT_EQ(fmRead(text), fmJoined(paths));
}

// Junk of megabytes: deep nesting, long names, binary bytes and 100,000
// entries read in bounded memory and time.
TEST(FileMapFile, HostileFilesReadInMemoryBoundedByTheirSize) {
    std::string deep;
    // None of these 300,000 elements is closed, so a reader that called itself for each level
    // would need a stack that deep.
    for (int i = 0; i < 300000; ++i) deep += "<a>";
    std::string binary;
    uint32_t x = 12345;
    // The fixed seed gives the same bytes on every run. Unsigned arithmetic wraps by definition,
    // and the top byte of each step is used.
    for (int i = 0; i < 1000000; ++i) binary.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
    std::string longName = "<projectList><" + std::string(1 << 20, 'n') + "><project>q</project></projectList>";
    for (const std::string* text : {&deep, &binary, &longName}) {
        // Watches only the read: stop() comes before the checks, so that their own allocations are
        // not counted.
        LargestAllocation watch;
        fmRead(*text);
        watch.stop();
        if (watch.total() >= 0) {
            // Eight bytes for each byte of input plus 1 MiB: the 900,000 bytes of the nested text
            // may cost up to 8,248,576.
            EXPECT_LT(watch.total(), 8 * static_cast<long long>(text->size()) + (1 << 20));
        }
    }
    std::string many = "<?xml?><projectList>";
    for (int i = 0; i < 100000; ++i) many += "<project>c:\\songs\\song" + std::to_string(i) + ".qv</project>\r\n";
    many += "</projectList>";
    CMemStream s;
    s.write(many.data(), static_cast<int>(many.size()));
    CStrList out;
    readFileMap(&s, &out);
    // Must hold before the last entry is asked for, since index 99999 exists only in a list of
    // 100,000.
    ASSERT_EQ(out.count(), 100000);
    EXPECT_STREQ(out.getAt(99999).text(), "c:\\songs\\song99999.qv");
}

TEST(FileMap, StartListsEveryFileAndTheLastOneOfTheRememberedNameIsCurrent) {
    FileMapFolder f;
    f.add("live.qvf", "<project>a.qv</project>");
    // Shares the stem "live" with the map above. Names are compared without their extension, so
    // both files match the remembered name.
    fmWrite(f.dir + "live.txt", "<?xml?><projectList><project>t.qv</project></projectList>");
    f.add("other.qvf", "<project>o.qv</project>");
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr("live"));
    ASSERT_EQ(map.fileMaps.count(), 3);
    // The order in which the folder is listed is not assumed: the last match is found in the map's
    // own list, and the expected project follows from that file's extension.
    int lastLive = -1;
    for (int i = 0; i < 3; ++i)
        if (map.getFileMapName(i) == "live") lastLive = i;
    EXPECT_EQ(map.currentFileMap, lastLive);
    EXPECT_EQ(std::string(map.fileMapPath.text()), std::string(map.fileMaps.getAt(lastLive).text()));
    EXPECT_EQ(fmJoined(map.projects), pathExt(map.fileMapPath) == ".txt" ? "t.qv|" : "a.qv|");
    // A name of another case is not the remembered one; a missing folder lists nothing.
    CFileMap other;
    other.start(CStr(f.dir.c_str()), CStr("LIVE"));
    EXPECT_EQ(other.currentFileMap, -1);
    CFileMap none;
    // The folder is passed with its closing separator, as in the other tests, where dir has file
    // names added straight to it.
    none.start(CStr((f.dir + "missing" + testPathSep()).c_str()), CStr(""));
    EXPECT_EQ(none.fileMaps.count(), 0);
}

TEST(FileMap, ANewFileMapReadsEmptyAndItsFirstAddWritesTheListOverThePlaceholder) {
    FileMapFolder f;
    CFileMap map;
    // The folder "filemaps" does not exist when start() is called, yet by the time newFileMap()
    // reports success the file is in it.
    map.start(CStr((f.dir + "filemaps" + testPathSep()).c_str()), CStr());
    ASSERT_EQ(map.newFileMap(CStr("gig")), newFileMapMade);
    const std::string file = f.dir + "filemaps" + testPathSep() + "gig.qvf";
    // The placeholder contains no project list, which is why the new map counts zero projects
    // although its file is not empty.
    EXPECT_NE(fmBytes(file).find("test=test"), std::string::npos);
    EXPECT_EQ(map.currentFileMap, 0);
    EXPECT_EQ(map.projectCount(), 0);
    EXPECT_EQ(f.settings.read("file mapper", "map"), "gig");
    // One call adds the entry, selects it and saves; the placeholder is replaced as a whole, not
    // added to.
    map.appendAndSelect(CStr("c:\\a.qv"));
    EXPECT_EQ(fmBytes(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList>\r\n"
                             "<project>c:\\a.qv</project>\r\n</projectList>");
    EXPECT_EQ(map.selectedProject, 0);
    // The same name again would overwrite it.
    EXPECT_EQ(map.newFileMap(CStr("gig")), newFileMapExists);
    EXPECT_EQ(map.fileMaps.count(), 1);
}

TEST(FileMap, NamesThatWouldWriteElsewhereAreRefused) {
    FileMapFolder f;
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr());
    // Covers the empty name, the dot names, both separators, a drive colon, device names and
    // wildcards. "lpt1" shows that case does not matter for a device, and "nul.txt" that an
    // extension does not help.
    for (const char* name : {"", "..", ".", "a\\b", "a/b", "..\\up", "c:x", "CON", "lpt1", "nul.txt", "a*b", "a?"})
        EXPECT_EQ(map.newFileMap(CStr(name)), newFileMapBadName) << name;
    EXPECT_EQ(map.fileMaps.count(), 0);
    CStrList files;
    // The folder itself is read, not just the map's list, so a file left behind before the refusal
    // would be noticed.
    listFolder(CStr(f.dir.c_str()), CStr(), nullptr, &files, false);
    EXPECT_EQ(fmJoined(files), "");
}

TEST(FileMap, ProgramChangesSelectAndOpenOnlyWhileListening) {
    FileMapFolder f;
    // Only this one of the five listed projects exists on disk, so entry 3 can be opened and entry
    // 1 cannot.
    fmWrite(f.dir + "four.qv", "x");
    std::string entries;
    for (const char* p : {"one.qv", "two.qv", "three.qv", "four.qv", "five.qv"})
        entries += "<project>" + f.dir + p + "</project>";
    f.add("set.qvf", entries);
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr("set"));
    ASSERT_EQ(map.projectCount(), 5);
    map.postProgram(3);  // the window is not shown
    EXPECT_FALSE(map.applyProgram());
    EXPECT_EQ(map.selectedProject, 0);
    map.listening.store(true);
    // Programs count from zero: 3 is the fourth entry, "four.qv".
    map.postProgram(3);
    EXPECT_TRUE(map.applyProgram());
    EXPECT_EQ(map.selectedProject, 3);
    EXPECT_EQ(std::string(map.projectToOpen().text()), f.dir + "four.qv");
    // Cleared by hand, so that the next check for an empty path cannot be answered by the project
    // from program 3.
    map.clearProjectToOpen();
    // Beyond the five entries: the program still counts as taken, but the selection stays at 3 and
    // there is nothing to open.
    map.postProgram(9);
    EXPECT_TRUE(map.applyProgram());
    EXPECT_EQ(map.selectedProject, 3);
    EXPECT_TRUE(map.projectToOpen().isEmpty());
    // A listed project whose file is gone is selected, not opened.
    map.postProgram(1);
    map.applyProgram();
    EXPECT_EQ(map.selectedProject, 1);
    EXPECT_TRUE(map.projectToOpen().isEmpty());
    // A posted program is handed over once; asked again, applyProgram() finds none waiting.
    EXPECT_FALSE(map.applyProgram());
}

TEST(FileMap, MovesStopAtTheEndsAndEveryEditIsWritten) {
    FileMapFolder f;
    const std::string file = f.add("m.qvf", "<project>a</project><project>b</project><project>c</project>");
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr("m"));
    map.selectProject(0, false);
    EXPECT_FALSE(map.moveUp(0));
    EXPECT_EQ(map.selectedProject, 0);
    map.selectProject(2, false);
    EXPECT_FALSE(map.moveDown(2));
    EXPECT_EQ(fmJoined(map.projects), "a|b|c|");
    // The entry changes places with the one above it and the selection goes along: "c" moves from
    // 2 to 1, and a|b|c becomes a|c|b.
    EXPECT_TRUE(map.moveUp(2));
    EXPECT_EQ(map.selectedProject, 1);
    EXPECT_EQ(fmJoined(map.projects), "a|c|b|");
    EXPECT_TRUE(map.moveDown(0));
    EXPECT_EQ(fmJoined(map.projects), "c|a|b|");
    // From c|a|b this takes out "a" and leaves c|b. Index 5 is out of range and changes nothing,
    // and adding "d" then gives c|b|d.
    EXPECT_TRUE(map.removeProject(1));
    EXPECT_FALSE(map.removeProject(5));
    map.addProject(CStr("d"));
    // A second map reads the file from disk. save() was not called, so the result shows that the
    // edits were written as they were made.
    CFileMap again;
    again.start(CStr(f.dir.c_str()), CStr("m"));
    EXPECT_EQ(fmJoined(again.projects), "c|b|d|");
}

TEST(FileMap, DeletingTheCurrentMapChoosesItsNeighbourAndTheLastLeavesNone) {
    FileMapFolder f;
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr());
    for (const char* n : {"m0", "m1", "m2"}) ASSERT_EQ(map.newFileMap(CStr(n)), newFileMapMade);
    map.selectFileMap(2);
    ASSERT_TRUE(map.deleteCurrentFileMap());
    EXPECT_FALSE(fileExists(CStr((f.dir + "m2.qvf").c_str())));
    EXPECT_EQ(map.currentFileMap, 1);
    // Index -1 stands for the current map.
    EXPECT_EQ(std::string(map.getFileMapName(-1).text()), "m1");
    map.selectFileMap(0);
    ASSERT_TRUE(map.deleteCurrentFileMap());
    // The first map has none before it, so the index stays 0 and now means "m1", which has moved
    // up.
    EXPECT_EQ(map.currentFileMap, 0);
    EXPECT_EQ(std::string(map.getFileMapName(-1).text()), "m1");
    // Gives the last map a project, so that the count of zero after the deletion shows the list
    // being emptied.
    map.appendAndSelect(CStr("x.qv"));
    ASSERT_TRUE(map.deleteCurrentFileMap());
    EXPECT_EQ(map.fileMaps.count(), 0);
    EXPECT_EQ(map.currentFileMap, -1);
    EXPECT_EQ(map.projectCount(), 0);
    EXPECT_TRUE(map.fileMapPath.isEmpty());
    EXPECT_EQ(f.settings.read("file mapper", "map"), "");
    EXPECT_FALSE(map.deleteCurrentFileMap());
}

// A map whose file went away: its name shows, with an empty list, and
// nothing is written into the map shown before it.
TEST(FileMap, SelectingAMapWhoseFileIsGoneClearsTheListAndPath) {
    FileMapFolder f;
    const std::string kept = f.add("a.qvf", "<project>a.qv</project>");
    const std::string gone = f.add("b.qvf", "<project>b.qv</project>");
    CFileMap map;
    map.start(CStr(f.dir.c_str()), CStr("a"));
    const std::string before = fmBytes(kept);
    // Deleted only after start(), so the map still lists the file and it can be selected.
    ASSERT_TRUE(deleteFile(CStr(gone.c_str())));
    map.selectFileMap(map.getFileMapName(0) == "b" ? 0 : 1);
    EXPECT_EQ(std::string(map.getFileMapName(-1).text()), "b");
    EXPECT_EQ(map.projectCount(), 0);
    EXPECT_TRUE(map.fileMapPath.isEmpty());
    // With an empty path there is nowhere to write: "a.qvf" must keep its bytes and "b.qvf" must
    // not come back.
    map.appendAndSelect(CStr("c:\\new.qv"));
    EXPECT_EQ(fmBytes(kept), before);
    EXPECT_FALSE(fileExists(CStr(gone.c_str())));
}

// Every file of the folder is listed, but only a filemap is written over:
// a file that read as none stays as it was through every edit, while an
// empty file and a new map's placeholder take the list.
TEST(FileMap, AFileThatIsNoFilemapIsNeverWrittenOver) {
    FileMapFolder f;
    // Each comes close in its own way: entries under another root element, or the placeholder with
    // one line more. The picture holds zero bytes, so its length of 16 is given; without it the
    // string would end at the first of them.
    const struct {
        const char* name;
        std::string bytes;
    } foreign[] = {
        {"notes.txt", "shopping: milk, eggs\r\n"},
        {"other.xml", "<?xml version=\"1.0\"?><songs><project>a.qv</project></songs>"},
        {"settings.ini", "[map]\r\ntest=test\r\nmore=1\r\n"},
        {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : foreign) {
        fmWrite(f.dir + c.name, c.bytes);
        CFileMap map;
        // The name up to the first dot, as the map lists it, which makes the foreign file the
        // current one.
        const std::string stem = std::string(c.name).substr(0, std::string(c.name).find('.'));
        map.start(CStr(f.dir.c_str()), CStr(stem.c_str()));
        ASSERT_EQ(std::string(map.getFileMapName(-1).text()), stem) << c.name;
        EXPECT_FALSE(map.editable()) << c.name;
        map.selectProject(0, false);
        EXPECT_FALSE(map.appendAndSelect(CStr("c:\\a.qv"))) << c.name;
        EXPECT_FALSE(map.addProject(CStr("c:\\b.qv"))) << c.name;
        EXPECT_FALSE(map.removeProject(0)) << c.name;
        EXPECT_FALSE(map.moveUp(1)) << c.name;
        EXPECT_FALSE(map.moveDown(0)) << c.name;
        EXPECT_FALSE(map.save()) << c.name;
        EXPECT_EQ(fmBytes(f.dir + c.name), c.bytes) << c.name;
        // Removed so that the next round finds its own file alone in the folder.
        ASSERT_TRUE(deleteFile(CStr((f.dir + c.name).c_str())));
    }
    // The placeholder alone is accepted here, while the same two lines followed by "more=1" were
    // refused above: only the exact text counts as a new map.
    for (const std::string& blank : {std::string(), std::string("\r\n  \r\n"), std::string("[map]\r\ntest=test")}) {
        fmWrite(f.dir + "blank.qvf", blank);
        CFileMap map;
        map.start(CStr(f.dir.c_str()), CStr("blank"));
        EXPECT_TRUE(map.editable());
        EXPECT_TRUE(map.appendAndSelect(CStr("c:\\a.qv")));
        EXPECT_EQ(fmBytes(f.dir + "blank.qvf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<projectList>\r\n"
                                                "<project>c:\\a.qv</project>\r\n</projectList>");
    }
}
