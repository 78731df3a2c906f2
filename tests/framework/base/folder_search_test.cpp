// The walk down a folder tree that tells whether it holds matching files:
// links are not entered (two leading back up made it endless) and it ends
// 64 folders down.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "test_support.h"

namespace {

std::string searchSep() { return std::string(1, testPathSep()); }

// tree/a/up and tree/a/again lead to tree itself, tree/a/out to beside;
// tree/b/Found.dll and beside/Beyond.dll are files. Under Wine the links
// are the build machine's (tests/processors/vst/test_plugins).
std::string searchLoopingFolder() {
#ifdef _WIN32
    return testHostPath(TONAVOQ_TEST_LOOPING_FOLDER);
#else
    const std::string dir = testTempDir() + "search_loop";
    for (const char* sub : {"", "/tree", "/tree/a", "/tree/b", "/beside"}) makeFolder(CStr((dir + sub).c_str()));
    std::ofstream(dir + "/tree/b/Found.dll") << "x";
    std::ofstream(dir + "/beside/Beyond.dll") << "x";
    EXPECT_EQ(symlink("..", (dir + "/tree/a/up").c_str()), 0);
    EXPECT_EQ(symlink("..", (dir + "/tree/a/again").c_str()), 0);
    EXPECT_EQ(symlink("../../beside", (dir + "/tree/a/out").c_str()), 0);
    return dir;
#endif
}

bool treeHoldsFiles(const std::string& folder, const char* filter) {
    bool found = false;
    folderContainsFiles(CStr(folder.c_str()), CStr(filter), &found);
    return found;
}

}  // namespace

TEST(FolderSearch, EntersNoLinkSoALoopingTreeEnds) {
    const std::string root = searchLoopingFolder();
    const std::string tree = root + searchSep() + "tree";
    ASSERT_TRUE(isLinkedPath(CStr((tree + searchSep() + "a" + searchSep() + "up").c_str())));
    // Followed, the two links back to the tree alone would make 2^64 folders.
    EXPECT_FALSE(treeHoldsFiles(tree, ".WAV"));
    EXPECT_TRUE(treeHoldsFiles(tree, ".DLL"));
    // Files only a link leads to do not count.
    EXPECT_FALSE(treeHoldsFiles(tree + searchSep() + "a", ".DLL"));
    EXPECT_TRUE(treeHoldsFiles(root + searchSep() + "beside", ".DLL"));
    // The listing of folders with files asks the same walk.
    CStrList folders, files;
    folders.sorted = true;
    listFolder(CStr((tree + searchSep()).c_str()), CStr(".DLL"), &folders, &files, true);
    ASSERT_EQ(folders.count(), 1);
    EXPECT_STREQ(folders.getAt(0).text(), "b");
}

TEST(FolderSearch, EndsSixtyFourFoldersDown) {
    // a.wav 64 folders below the searched one, b.txt 65.
    const std::string top = testTempDir() + "search_deep";
    std::string dir = top;
    makeFolder(CStr(dir.c_str()));
    for (int depth = 1; depth <= 65; ++depth) {
        dir += searchSep() + "d";
        ASSERT_TRUE(makeFolder(CStr(dir.c_str()))) << depth;
        if (depth == 64) std::ofstream(dir + searchSep() + "a.wav") << "x";
    }
    std::ofstream(dir + searchSep() + "b.txt") << "x";
    EXPECT_TRUE(treeHoldsFiles(top, ".WAV"));
    EXPECT_FALSE(treeHoldsFiles(top, ".TXT"));
}
