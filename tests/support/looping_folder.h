#pragma once
// A folder tree whose links loop, for the walks that follow links and enter
// each folder once: tree/a/up and tree/a/again lead to tree itself,
// tree/a/out to beside, twice/link to its sibling twice/real;
// tree/b/Found.dll, beside/Beyond.dll and twice/real/Twice.dll are files.
// Under Wine the links are the build machine's (TONAVOQ_TEST_LOOPING_FOLDER,
// made by the build).
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/base/file_system.h"
#include "test_support.h"

inline std::string testFolderSep() { return std::string(1, testPathSep()); }

inline std::string testLoopingFolder(const char* name) {
#ifdef _WIN32
    (void)name;
    return testHostPath(TONAVOQ_TEST_LOOPING_FOLDER);
#else
    const std::string dir = testTempDir() + name;
    for (const char* sub : {"", "/tree", "/tree/a", "/tree/b", "/beside", "/twice", "/twice/real"})
        makeFolder(CStr((dir + sub).c_str()));
    std::ofstream(dir + "/tree/b/Found.dll") << "x";
    std::ofstream(dir + "/beside/Beyond.dll") << "x";
    std::ofstream(dir + "/twice/real/Twice.dll") << "x";
    // Left by an earlier run: made again.
    for (const char* link : {"/tree/a/up", "/tree/a/again", "/tree/a/out", "/twice/link"}) unlink((dir + link).c_str());
    EXPECT_EQ(symlink("..", (dir + "/tree/a/up").c_str()), 0);
    EXPECT_EQ(symlink("..", (dir + "/tree/a/again").c_str()), 0);
    EXPECT_EQ(symlink("../../beside", (dir + "/tree/a/out").c_str()), 0);
    EXPECT_EQ(symlink("real", (dir + "/twice/link").c_str()), 0);
    return dir;
#endif
}
