/*
 * Checks the main window's decisions that need no window: prompt and title texts, the starting
 * folder of file windows, the look to use, update detection, the kind of a dropped file and
 * unusable paths. Most tests pass plain values and compare the answer. The folder test makes real
 * folders and files, because its answer depends on what exists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/shell_rules.h"
#include "framework/base/file_system.h"
#include "test_support.h"

namespace {

TEST(ShellRules, SavePromptTexts) {
    EXPECT_EQ(savePromptText(CStr("C:\\songs\\a b.qv")), "Save changes to C:\\songs\\a b.qv?");
    EXPECT_EQ(savePromptText(CStr()), "Save changes?");
    EXPECT_STREQ(savePromptCaption, "tonavoQV2");
}

TEST(ShellRules, TheFileWindowsStartInTheChosenTheProjectsOrTheLastProjectsFolder) {
    const std::string sep(1, testPathSep());
    const std::string root = testTempDir() + "start_folders" + sep;
    const std::string chosen = root + "chosen" + sep, songs = root + "songs" + sep, last = root + "last" + sep;
    // The root comes first because the other folders lie inside it. The path in gone is
    // deliberately not made.
    for (const std::string& d : {root, chosen, songs, last}) makeFolder(CStr(d.c_str()));
    // The temporary stream closes at the end of the statement, so the file is there before the
    // first check.
    std::ofstream(songs + "song.qv") << "x";
    std::ofstream(last + "old.qv") << "x";
    const std::string gone = root + "gone" + sep;
    // A row lists the three candidates in order of preference and the folder expected. Folders
    // taken from a candidate end in a separator, while the fallback comes back as it was given.
    struct Case {
        std::string chosen, project, lastProject, folder;
    } cases[] = {
        {chosen, songs + "song.qv", last + "old.qv", chosen},
        {"", songs + "song.qv", last + "old.qv", songs},
        // A project not saved yet, or whose file went, does not count.
        {"", songs + "new.qv", last + "old.qv", last},
        {gone, "", last + "old.qv", last},
        {gone, gone + "a.qv", gone + "b.qv", "fallback"},
        {"", "", "", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(fileWindowFolder(CStr(c.chosen.c_str()), CStr(c.project.c_str()), CStr(c.lastProject.c_str()),
                                      CStr("fallback"))
                         .text(),
                     c.folder.c_str())
            << c.chosen << " " << c.project;
}

struct LookCase {
    int value;
    bool defaultFile, themeFile;
    CLookChoice look;
};

TEST(ShellRules, LookChoice) {
    // Value -2 takes the default file and -1 the theme file, each falling back to the dark look
    // when its own file is missing, even if the other one is there. 0 is light. The other values
    // tried, 1, 7 and -3, give dark although both files exist.
    const LookCase cases[] = {
        {-2, false, true, lookDark},  {-2, true, false, lookDefaultFile}, {-1, true, false, lookDark},
        {-1, false, true, lookThemeFile}, {0, false, false, lookLight}, {1, true, true, lookDark},
        {7, true, true, lookDark},    {-3, true, true, lookDark},
    };
    for (const LookCase& c : cases) EXPECT_EQ(chooseLook(c.value, c.defaultFile, c.themeFile), c.look) << c.value;
}

TEST(ShellRules, UpdatedOnlyFromAnEarlierStoredDate) {
    EXPECT_TRUE(isUpdatedRelease(CStr("20151231"), CStr("20160510")));
    // An empty stored date means there is no earlier release to compare with, so it does not count
    // as an update.
    EXPECT_FALSE(isUpdatedRelease(CStr(""), CStr("20160510")));
    EXPECT_FALSE(isUpdatedRelease(CStr("20160510"), CStr("20160510")));
    EXPECT_FALSE(isUpdatedRelease(CStr("20170101"), CStr("20160510")));
}

TEST(ShellRules, DroppedFilesByLowerCasedExtension) {
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\Song.QV")), droppedProject);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\look.qvl")), droppedLook);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\set.qcs")), droppedControlSet);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\a.wav")), droppedOther);
    // The extension has to match as a whole: qvt starts like a project's qv but is not one.
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\a.qvt")), droppedOther);
}

// The ANSI file calls take 259 characters and a zero; '?' is what the code
// page leaves of a character it cannot hold.
TEST(ShellRules, PathsTheFileCallsCannotUse) {
    // 3 characters of drive, 253 letters and 3 of extension make 259, the longest path accepted.
    // One more character gives the first one refused.
    const CStr at259 = CStr("C:\\") + CStr(std::string(253, 'a').c_str()) + CStr(".qv");
    ASSERT_EQ(at259.length(), 259);
    EXPECT_EQ(unusablePathText(at259), "");
    EXPECT_EQ(unusablePathText(CStr("C:\\songs\\a b.qv")), "");
    const CStr at260 = at259 + CStr("x");
    EXPECT_EQ(unusablePathText(at260), CStr("Cannot open ") + at260 +
                                           CStr(": its path is longer than 259 characters. Move it to a shorter "
                                                "path and try again."));
    EXPECT_EQ(unusablePathText(CStr("C:\\songs\\??.qv")),
              "Cannot open C:\\songs\\??.qv: its name has characters that the system's language for programs "
              "cannot hold. Rename it and try again.");
}

TEST(ShellRules, UpdateCheckAddressAndTitles) {
    CStr a = updateCheckAddress();
    // A find result of 0 or more means the text occurs. Only this part of the address is checked,
    // not what stands before it.
    EXPECT_GE(a.find("checkupdate?os=win&version=3.0&versioncode=30&releasedate=20160510"), 0) << a.text();
    EXPECT_EQ(programTitle(), "tonavoQV 3.0");
    EXPECT_EQ(welcomeTitle(), "Welcome to tonavoQV 3.0");
}

}  // namespace
