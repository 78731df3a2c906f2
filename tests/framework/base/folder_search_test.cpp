// The walk down a folder tree that tells whether it holds matching files:
// links are followed, each folder entered once (two links leading back up
// would make it endless), and it ends 64 folders down.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "looping_folder.h"
#include "test_support.h"

namespace {

bool treeHoldsFiles(const std::string& folder, const char* filter) {
    bool found = false;
    folderContainsFiles(CStr(folder.c_str()), CStr(filter), &found);
    return found;
}

}  // namespace

// Links are followed (a library folder kept behind a junction or in a
// synced folder counts), and a folder already entered is not entered again.
TEST(FolderSearch, FollowsLinksAndEntersEachFolderOnce) {
    const std::string root = testLoopingFolder("search_loop");
    const std::string tree = root + testFolderSep() + "tree";
    ASSERT_TRUE(isLinkedPath(CStr((tree + testFolderSep() + "a" + testFolderSep() + "up").c_str())));
    // Entered each time, the two links back to the tree would make 2^64
    // folders.
    EXPECT_FALSE(treeHoldsFiles(tree, ".WAV"));
    EXPECT_TRUE(treeHoldsFiles(tree, ".DLL"));
    // Files only a link leads to count.
    EXPECT_TRUE(treeHoldsFiles(tree + testFolderSep() + "a", ".DLL"));
    EXPECT_TRUE(treeHoldsFiles(tree + testFolderSep() + "a" + testFolderSep() + "out", ".DLL"));
    // The listing of folders with files asks the same walk.
    CStrList folders, files;
    folders.sorted = true;
    listFolder(CStr((tree + testFolderSep()).c_str()), CStr(".DLL"), &folders, &files, true);
    ASSERT_EQ(folders.count(), 2);
    EXPECT_STREQ(folders.getAt(0).text(), "a");
    EXPECT_STREQ(folders.getAt(1).text(), "b");
}

TEST(FolderSearch, EndsSixtyFourFoldersDown) {
    // a.wav 64 folders below the searched one, b.txt 65.
    const std::string top = testTempDir() + "search_deep";
    std::string dir = top;
    makeFolder(CStr(dir.c_str()));
    for (int depth = 1; depth <= 65; ++depth) {
        dir += testFolderSep() + "d";
        ASSERT_TRUE(makeFolder(CStr(dir.c_str()))) << depth;
        if (depth == 64) std::ofstream(dir + testFolderSep() + "a.wav") << "x";
    }
    std::ofstream(dir + testFolderSep() + "b.txt") << "x";
    EXPECT_TRUE(treeHoldsFiles(top, ".WAV"));
    EXPECT_FALSE(treeHoldsFiles(top, ".TXT"));
}
