// The search of the plug-in folder trees: junctions and symbolic links are
// not entered (one that leads back up the tree made the search endless),
// and it ends 64 folders down.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "processors/vst/plugin_folders.h"
#include "test_support.h"

namespace {

std::string folderSep() { return std::string(1, testPathSep()); }

// tree/a/up and tree/a/again lead to tree itself, tree/a/out to beside;
// tree/b/Found.dll and beside/Beyond.dll are files. Under Wine the links
// are the build machine's (tests/processors/vst/test_plugins).
std::string loopingFolder() {
#ifdef _WIN32
    return testHostPath(TONAVOQ_TEST_LOOPING_FOLDER);
#else
    const std::string dir = testTempDir() + "looping_folder";
    for (const char* sub : {"", "/tree", "/tree/a", "/tree/b", "/beside"}) makeFolder(CStr((dir + sub).c_str()));
    std::ofstream(dir + "/tree/b/Found.dll") << "x";
    std::ofstream(dir + "/beside/Beyond.dll") << "x";
    EXPECT_EQ(symlink("..", (dir + "/tree/a/up").c_str()), 0);
    EXPECT_EQ(symlink("..", (dir + "/tree/a/again").c_str()), 0);
    EXPECT_EQ(symlink("../../beside", (dir + "/tree/a/out").c_str()), 0);
    return dir;
#endif
}

// The path the search gives for the name, "" when it finds none.
std::string searched(const std::string& folder, const char* name) {
    CStr n(name);
    bool found = false;
    findFileInFolderTree(n, CStr(folder.c_str()), found);
    return found ? std::string(n.text()) : std::string();
}

}  // namespace

TEST(PluginFolders, TheSearchEntersNoLinkSoALoopingTreeEnds) {
    const std::string root = loopingFolder();
    const std::string tree = root + folderSep() + "tree";
    ASSERT_TRUE(isLinkedPath(CStr((tree + folderSep() + "a" + folderSep() + "up").c_str())));
    ASSERT_FALSE(isLinkedPath(CStr((tree + folderSep() + "a").c_str())));
    // Followed, the two links back to the tree alone would make 2^64 folders.
    EXPECT_EQ(searched(tree, "Missing.dll"), "");
    EXPECT_EQ(searched(tree, "found.DLL"), tree + folderSep() + "b" + folderSep() + "found.DLL");
    // A file only a link leads to is not found through it.
    EXPECT_EQ(searched(tree, "Beyond.dll"), "");
    EXPECT_EQ(searched(root, "Beyond.dll"), root + folderSep() + "beside" + folderSep() + "Beyond.dll");
}

TEST(PluginFolders, TheSearchEndsSixtyFourFoldersDown) {
    // A.dll 64 folders below the searched one, B.dll 65.
    const std::string top = testTempDir() + "deep";
    std::string dir = top;
    makeFolder(CStr(dir.c_str()));
    for (int depth = 1; depth <= 65; ++depth) {
        dir += folderSep() + "d";
        ASSERT_TRUE(makeFolder(CStr(dir.c_str()))) << depth;
        if (depth == 64) std::ofstream(dir + folderSep() + "A.dll") << "x";
    }
    std::ofstream(dir + folderSep() + "B.dll") << "x";
    EXPECT_NE(searched(top, "A.dll"), "");
    EXPECT_EQ(searched(top, "B.dll"), "");
}
