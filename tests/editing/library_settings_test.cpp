/*
 * Tests the settings helpers against a real INI file: each fixture test writes a starting text,
 * calls a helper, and reads the section back from disk as raw lines. The helpers find the file
 * through a path set for the whole program, so write must come before them and TearDown clears the
 * path. Section lines are joined with a bar after each, which lets one string check content and
 * order together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "editing/library_settings.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "test_support.h"

namespace {

// A settings file of the test's own, with the given text.
class SettingsFile : public ::testing::Test {
protected:
    // Binary mode keeps line ends as given on every platform. The temporary stream closes at the
    // end of its statement, so the text is on disk before the path is set.
    void write(const std::string& text) {
        path = testTempDir() + "tonavoQV.ini";
        std::ofstream(path, std::ios::binary) << text;
        setSettingsFilePath(CStr(path.c_str()));
    }
    void TearDown() override { setSettingsFilePath(CStr()); }
    std::string section(const char* name) {
        CStrList lines;
        CIniFile(CStr(path.c_str())).readSection(CStr(name), &lines);
        std::string s;
        for (int i = 0; i < lines.count(); i++) s += std::string(lines.getAt(i).text()) + "|";
        return s;
    }
    std::string path;
};

}  // namespace

TEST(LibraryCategories, NamesAndSections) {
    // The last row, 14, stands for a code without a category: both lookups give an empty string.
    const struct {
        int32_t code;
        const char *name, *section;
    } cases[] = {{11, "Projects", "ProjectFolders"}, {12, "Samples", "SampleFolders"}, {13, "Plugins", "VSTFolders"},
                 {20, "Presets", "PresetFolders"},   {21, "Clips", "ClipFolders"},     {14, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(libraryCategoryName(c.code), c.name);
        EXPECT_EQ(libraryFolderSection(c.code), c.section);
    }
}

TEST_F(SettingsFile, RecentItemGoesFirstAndEqualOneLeaves) {
    write("[recent-effects]\n0=Delay.qve\n1=Chorus.qve\n2=Reverb.qve\n");
    // Only the file name is stored, cut at either kind of slash. Chorus moves from second place to
    // the front and the keys are numbered anew from 0.
    addRecentItem(CStr("recent-effects"), CStr("c:\\fx\\Chorus.qve"));
    EXPECT_EQ(section("recent-effects"), "0=Chorus.qve|1=Delay.qve|2=Reverb.qve|");
    addRecentItem(CStr("recent-effects"), CStr("fx/chorus.qve"));  // differs in case: both stay
    EXPECT_EQ(section("recent-effects"), "0=chorus.qve|1=Chorus.qve|2=Delay.qve|3=Reverb.qve|");
}

TEST_F(SettingsFile, RecentListKeepsSeventeen) {
    std::ostringstream s;
    s << "[recent-plugins]\n";
    for (int i = 0; i < 17; i++) s << i << "=p" << i << ".dll\n";
    write(s.str());
    // The list is already full with p0 to p16, so the new entry pushes p16 out and p15 ends at
    // index 16.
    addRecentItem(CStr("recent-plugins"), CStr("new.dll"));
    CStrList lines;
    CIniFile(CStr(path.c_str())).readSection(CStr("recent-plugins"), &lines);
    ASSERT_EQ(lines.count(), 17);
    EXPECT_EQ(lines.getAt(0), "0=new.dll");
    EXPECT_EQ(lines.getAt(16), "16=p15.dll");
}

TEST_F(SettingsFile, RemoveFolderCaseInsensitivelyAndTheEmptySection) {
    write("[SampleFolders]\nc:\\samples=samples\nC:\\Samples=Samples\nd:\\samples=samples\n[other]\na=1\n");
    // Paths are compared without regard to case, so one call removes both spellings of the c:
    // folder and leaves d: alone.
    removeLibraryFolder(kLibrarySamples, CStr("c:\\SAMPLES"));
    EXPECT_EQ(section("SampleFolders"), "d:\\samples=samples|");
    removeLibraryFolder(kLibrarySamples, CStr("D:\\samples"));
    // The whole file is read because section() returns the same empty string for an empty section
    // and for a missing one.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("SampleFolders"), std::string::npos);
    EXPECT_EQ(section("other"), "a=1|");
}

TEST_F(SettingsFile, AddRenameVstFoldersAndNumbers) {
    // A section holding just a blank line counts as having no folders.
    write("[VSTFolders]\n\n");
    EXPECT_FALSE(hasVstFolders());
    addLibraryFolder(kLibraryPlugins, CStr("c:\\vst"), CStr("vst"));
    EXPECT_TRUE(hasVstFolders());
    // The folder is found despite the different case, and only its name changes: the path keeps
    // the spelling it was added with.
    renameLibraryFolder(kLibraryPlugins, CStr("C:\\VST"), CStr("My plug-ins"));
    EXPECT_EQ(section("VSTFolders"), "c:\\vst=My plug-ins|");
    addLibraryFolder(99, CStr("x"), CStr("y"));  // no such category: nothing written
    writeSetting(CStr("sequencer"), CStr("word"), CStr("abc"));
    writeSettingInt(CStr("sequencer"), CStr("preview"), 1);
    // Text that is no number gives the caller's default, just as a missing key does.
    EXPECT_EQ(readSettingInt(CStr("sequencer"), CStr("word"), -5), -5);
    EXPECT_EQ(readSettingInt(CStr("sequencer"), CStr("preview"), -5), 1);
    EXPECT_EQ(readSettingInt(CStr("sequencer"), CStr("missing"), 7), 7);
    write("");
    EXPECT_FALSE(hasVstFolders());
}
