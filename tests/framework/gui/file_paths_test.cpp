/*
 * Covers the path rules of a file dialog: cutting a folder into clickable segments, turning typed
 * text into a full path and comparing folders. The functions work on the strings alone, so the
 * paths need not exist.
 */
#include <gtest/gtest.h>

#include "framework/base/str_list.h"
#include "framework/gui/file_paths.h"

namespace {

std::string joined(const CStrList& l) {
    std::string s;
    for (int i = 0; i < l.count(); ++i) s += (i ? "|" : "") + std::string(l.getAt(i).text());
    return s;
}

}  // namespace

// Labels and paths run in parallel: entry i of paths is the folder reached through label i. Blanks
// around a name are trimmed, a trailing backslash adds no segment, and each leading backslash of a
// server path is a segment of its own.
TEST(FilePaths, SegmentsOfTheStrip) {
    struct Case {
        const char *folder, *labels, *paths;
    } cases[] = {
        {"C:\\Music\\Loops", "C:|Music|Loops", "C:|C:\\Music|C:\\Music\\Loops"},
        {"c:", "c:", "c:"},
        {"C:\\", "C:", "C:"},
        {"C:\\Music\\ Loops ", "C:|Music|Loops", "C:|C:\\Music|C:\\Music\\Loops"},
        {"\\\\server\\share", "\\|\\|server|share", "\\|\\\\|\\\\server|\\\\server\\share"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CStrList labels, paths;
        pathSegments(c.folder, &labels, &paths);
        EXPECT_EQ(joined(labels), c.labels) << c.folder;
        EXPECT_EQ(joined(paths), c.paths) << c.folder;
    }
}

TEST(FilePaths, ChosenPathJoinsTheFolderAndAddsTheFilterExtension) {
    struct Case {
        const char *typed, *folder, *filter, *path;
    } cases[] = {
        {"song", "C:\\Music", ".mid", "C:\\Music\\song.mid"},
        {" song ", "C:\\Music\\", ".qv", "C:\\Music\\song.qv"},
        {"song.mid", "C:\\Music", ".qv", "C:\\Music\\song.mid"},
        {"song", "C:\\Music", "", "C:\\Music\\song"},
        {"D:\\other\\take", "C:\\Music", ".wav", "D:\\other\\take.wav"},
        {"\\\\server\\x.wav", "C:\\Music", ".wav", "\\\\server\\x.wav"},
        // A dot in a folder name is no extension.
        {"song", "C:\\my.songs", ".qv", "C:\\my.songs\\song.qv"},
        // A relative path lies in the shown folder.
        {"Loops\\beat", "C:\\Music", ".wav", "C:\\Music\\Loops\\beat.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(chosenFilePath(c.typed, c.folder, c.filter), c.path) << c.typed;
}

TEST(FilePaths, SameFolderIgnoresCaseAndTrailingSlash) {
    EXPECT_TRUE(sameFolder("C:\\Music", "c:\\MUSIC\\"));
    EXPECT_TRUE(sameFolder("c:", "C:\\"));
    // A common beginning is not enough; the whole path must match.
    EXPECT_FALSE(sameFolder("C:\\Music", "C:\\Musi"));
    EXPECT_TRUE(isAbsolutePath("c:x"));
    EXPECT_TRUE(isAbsolutePath("\\x"));
    EXPECT_TRUE(isAbsolutePath("x:"));
    EXPECT_FALSE(isAbsolutePath("x"));
    EXPECT_FALSE(isAbsolutePath(""));
}
