#include <gtest/gtest.h>

#include "app/shell_rules.h"

namespace {

TEST(ShellRules, SavePromptTexts) {
    EXPECT_EQ(savePromptText(CStr("C:\\songs\\a b.qv")), "Save changes to C:\\songs\\a b.qv?");
    EXPECT_EQ(savePromptText(CStr()), "Save changes?");
    EXPECT_STREQ(savePromptCaption, "tonavoQV2");
}

struct LookCase {
    int value;
    bool defaultFile, themeFile;
    CLookChoice look;
};

TEST(ShellRules, LookChoice) {
    const LookCase cases[] = {
        {-2, false, true, lookDark},  {-2, true, false, lookDefaultFile}, {-1, true, false, lookDark},
        {-1, false, true, lookThemeFile}, {0, false, false, lookLight}, {1, true, true, lookDark},
        {7, true, true, lookDark},    {-3, true, true, lookDark},
    };
    for (const LookCase& c : cases) EXPECT_EQ(chooseLook(c.value, c.defaultFile, c.themeFile), c.look) << c.value;
}

TEST(ShellRules, UpdatedOnlyFromAnEarlierStoredDate) {
    EXPECT_TRUE(isUpdatedRelease(CStr("20151231"), CStr("20160510")));
    EXPECT_FALSE(isUpdatedRelease(CStr(""), CStr("20160510")));
    EXPECT_FALSE(isUpdatedRelease(CStr("20160510"), CStr("20160510")));
    EXPECT_FALSE(isUpdatedRelease(CStr("20170101"), CStr("20160510")));
}

TEST(ShellRules, DroppedFilesByLowerCasedExtension) {
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\Song.QV")), droppedProject);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\look.qvl")), droppedLook);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\set.qcs")), droppedControlSet);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\a.wav")), droppedOther);
    EXPECT_EQ(droppedFileKind(CStr("C:\\x\\a.qvt")), droppedOther);
}

TEST(ShellRules, UpdateCheckAddressAndTitles) {
    CStr a = updateCheckAddress();
    EXPECT_GE(a.find("checkupdate?os=win&version=3.0&versioncode=30&releasedate=20160510"), 0) << a.text();
    EXPECT_EQ(programTitle(), "tonavoQV 3.0");
    EXPECT_EQ(welcomeTitle(), "Welcome to tonavoQV 3.0");
}

}  // namespace
