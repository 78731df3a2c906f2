// The search of the plug-in folder trees: junctions and symbolic links are
// followed, each folder entered once (one that leads back up the tree would
// make the search endless), and it ends 64 folders down.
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

TEST(PluginFolders, TheSearchFollowsLinksAndEntersEachFolderOnce) {
    const std::string root = testLoopingFolder("looping_folder");
    const std::string tree = root + testFolderSep() + "tree";
    const std::string a = tree + testFolderSep() + "a";
    ASSERT_TRUE(isLinkedPath(CStr((a + testFolderSep() + "up").c_str())));
    ASSERT_FALSE(isLinkedPath(CStr(a.c_str())));
    // Entered each time, the two links back to the tree would make 2^64
    // folders.
    EXPECT_EQ(searched(tree, "Missing.dll"), "");
    EXPECT_EQ(searched(tree, "found.DLL"), tree + testFolderSep() + "b" + testFolderSep() + "found.DLL");
    // A library behind a link is found through it.
    EXPECT_EQ(searched(tree, "Beyond.dll"), a + testFolderSep() + "out" + testFolderSep() + "Beyond.dll");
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
