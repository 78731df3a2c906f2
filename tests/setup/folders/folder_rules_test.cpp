/*
 * Checks the folder lists read from the settings, the browser's category table and the rules for
 * audio folder names by comparing the text or codes returned. The listing tests write their
 * sections through a CSetupSettings object first and keep it alive while libraryFolderRows reads
 * them; the other tests need no settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/str_list.h"
#include "setup/folders/folder_rules.h"
#include "../setup_settings.h"

namespace {

// Ends each row with a bar, so one string shows count and order, and no rows give "".
std::string folderRowsOf(int category) {
    CStrList rows;
    libraryFolderRows(category, &rows);
    std::string s;
    for (int i = 0; i < rows.count(); ++i) s += std::string(rows.getAt(i).text()) + "|";
    return s;
}

}  // namespace

TEST(FolderRules, FoldersAreListedInCaseInsensitiveOrder) {
    CSetupSettings settings;
    // The blank line and the one without an equals sign give no row, and the space before "=" is
    // dropped from "B:\b".
    settings.write("[ClipFolders]\nD:\\x=x\nc:\\loops=loops\nno equals sign\n\nB:\\b = b\n[VSTFolders]\nE:\\vst=vst\n");
    EXPECT_EQ(folderRowsOf(21), "B:\\b|c:\\loops|D:\\x|");
    EXPECT_EQ(folderRowsOf(13), "E:\\vst|");
    EXPECT_EQ(folderRowsOf(12), "");
    EXPECT_EQ(folderRowsOf(99), "");
}

TEST(FolderRules, ThousandsOfLinesAreListedInOrder) {
    CSetupSettings settings;
    std::string text = "[SampleFolders]\n";
    // Written from last to first, so file order would fail. Adding 100000 keeps each number at six
    // digits, which makes text order equal number order.
    for (int i = 2999; i >= 0; --i) text += "C:\\s" + std::to_string(100000 + i) + "=s\n";
    settings.write(text);
    CStrList rows;
    libraryFolderRows(12, &rows);
    ASSERT_EQ(rows.count(), 3000);
    EXPECT_STREQ(rows.getAt(0).text(), "C:\\s100000");
    EXPECT_STREQ(rows.getAt(2999).text(), "C:\\s102999");
}

TEST(FolderRules, BrowserCategoriesByPosition) {
    const char* names[] = {"Projects", "Plugins", "Presets", "Loops & clips", "Samples"};
    const int codes[] = {11, 13, 20, 21, 12};
    for (int i = 0; i < kBrowserCategories; ++i) {
        EXPECT_STREQ(browserCategoryName(i), names[i]);
        EXPECT_EQ(browserCategoryCode(i), codes[i]);
    }
    EXPECT_EQ(browserCategoryCode(5), 0);
    EXPECT_EQ(browserCategoryCode(-1), 0);
}

TEST(FolderRules, TheAudioFolderFieldAndItsProposal) {
    EXPECT_STREQ(proposedAudioFolderName(CStr("c:\\songs\\demo.qv")).text(), "demo_audio");
    EXPECT_STREQ(audioFolderText(CStr("c:\\songs\\demo.qv"), CStr("demo_audio"), true).text(), "c:\\songs\\demo_audio");
    EXPECT_STREQ(audioFolderText(CStr("c:\\songs\\demo.qv"), CStr("demo_audio"), false).text(), "demo_audio");
    EXPECT_STREQ(audioFolderText(CStr(""), CStr(""), false).text(), "");
    EXPECT_STREQ(projectLocationText(CStr("")).text(), "Project not saved");
    EXPECT_STREQ(projectLocationText(CStr("c:\\a.qv")).text(), "c:\\a.qv");
    EXPECT_STREQ(folderOwnName(CStr("C:\\Music\\Loops\\")).text(), "Loops");
    EXPECT_STREQ(folderOwnName(CStr("C:\\Music\\Loops")).text(), "Loops");
}

TEST(FolderRules, ATypedAudioFolderNameIsOnePlainName) {
    struct Case {
        const char* name;
        bool allowed;
    } cases[] = {
        {"demo_audio", true}, {" takes ", true}, {"..", false},     {"..\\up", false}, {"a\\b", false},
        {"a/b", false},       {"C:", false},     {"D:\\x", false},  {"CON", false},    {"aux.wav", false},
        {"", false},          {"   ", false},    {"x:y", false},    {"what?", false},
    };
    // Spaces around a name are accepted but spaces alone are not, and an extension does not free a
    // reserved device name such as aux.
    for (const Case& c : cases) EXPECT_EQ(isAudioFolderNameAllowed(CStr(c.name)), c.allowed) << c.name;
}
