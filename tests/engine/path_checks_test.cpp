/*
 * Checks two string tests on Windows paths: whether a name can serve as a single folder name, and
 * whether a path lies strictly below a folder.
 */
#include <gtest/gtest.h>

#include "engine/path_checks.h"

TEST(PathChecks, OnlyAPlainNameIsAFolderName) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Device names are refused in either case and with an extension (nul.txt), but only as the
    // whole stem: CONSOLE and COM0 pass. Dots matter only when they are the whole name, so ..x is
    // plain.
    const Case cases[] = {
        {"song_audio", true}, {"My Takes", true}, {"..x", true},    {"", false},
        {".", false},         {"..", false},      {"..\\x", false}, {"a\\b", false},
        {"a/b", false},       {"C:x", false},     {"C:", false},    {"\\\\server\\share", false},
        {"tab\there", false},  {"CON", false},       {"con", false},   {"nul.txt", false},
        {"COM1", false},        {"lpt9", false},      {"COM0", true},   {"CONSOLE", true},
        {"Con Takes", true},    {"a*b", false},       {"what?", false}, {"a|b", false},
        {"<x>", false},         {"\"q\"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlainFolderName(c.name), c.plain) << c.name;
}

TEST(PathChecks, APathLiesUnderAFolderOnlyBelowIt) {
    struct Case {
        const char* folder;
        const char* path;
        bool under;
    };
    // A folder without its closing backslash still ends at a component border, so SongsX is not
    // under Songs. A dot component is refused even where the path would stay inside, as in a\.\x.
    const Case cases[] = {
        {"C:\\Songs\\", "C:\\Songs\\a_audio\\take.wav", true},
        {"C:\\Songs", "c:\\songs\\take.wav", true},  // upper-cased
        {"C:\\Songs\\", "C:\\Songs\\", false},
        {"C:\\Songs\\", "C:\\SongsX\\take.wav", false},
        {"C:\\Songs\\", "C:\\Songs\\..\\Windows\\x.dll", false},
        {"C:\\Songs\\", "C:\\Songs\\a\\..\\..\\x", false},
        {"C:\\Songs\\", "C:\\Songs\\a\\.\\x", false},
        {"C:\\Songs\\", "C:\\Songs\\a:stream", false},
        {"C:\\Songs\\", "D:\\Songs\\x", false},
        {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(liesUnder(c.folder, c.path), c.under) << c.folder << " " << c.path;
}
