// The search of the plug-in folder trees: junctions and symbolic links are
// not entered (one that leads back up the tree made the search endless),
// and it ends 64 folders down.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "processors/vst/plugin_folders.h"
#include "looping_folder.h"
#include "test_support.h"

namespace {

// The path the search gives for the name, "" when it finds none.
std::string searched(const std::string& folder, const char* name) {
    CStr n(name);
    bool found = false;
    findFileInFolderTree(n, CStr(folder.c_str()), found);
    return found ? std::string(n.text()) : std::string();
}

}  // namespace

TEST(PluginFolders, TheSearchEntersNoLinkSoALoopingTreeEnds) {
    const std::string root = testLoopingFolder("looping_folder");
    const std::string tree = root + testFolderSep() + "tree";
    ASSERT_TRUE(isLinkedPath(CStr((tree + testFolderSep() + "a" + testFolderSep() + "up").c_str())));
    ASSERT_FALSE(isLinkedPath(CStr((tree + testFolderSep() + "a").c_str())));
    // Followed, the two links back to the tree alone would make 2^64 folders.
    EXPECT_EQ(searched(tree, "Missing.dll"), "");
    EXPECT_EQ(searched(tree, "found.DLL"), tree + testFolderSep() + "b" + testFolderSep() + "found.DLL");
    // A file only a link leads to is not found through it.
    EXPECT_EQ(searched(tree, "Beyond.dll"), "");
    EXPECT_EQ(searched(root, "Beyond.dll"), root + testFolderSep() + "beside" + testFolderSep() + "Beyond.dll");
}

TEST(PluginFolders, TheSearchEndsSixtyFourFoldersDown) {
    // A.dll 64 folders below the searched one, B.dll 65.
    const std::string top = testTempDir() + "deep";
    std::string dir = top;
    makeFolder(CStr(dir.c_str()));
    for (int depth = 1; depth <= 65; ++depth) {
        dir += testFolderSep() + "d";
        ASSERT_TRUE(makeFolder(CStr(dir.c_str()))) << depth;
        if (depth == 64) std::ofstream(dir + testFolderSep() + "A.dll") << "x";
    }
    std::ofstream(dir + testFolderSep() + "B.dll") << "x";
    EXPECT_NE(searched(top, "A.dll"), "");
    EXPECT_EQ(searched(top, "B.dll"), "");
}
