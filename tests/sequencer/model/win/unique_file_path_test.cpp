/*
 * Checks that a taken file name gets the first free number, whether or not the folder ends in a
 * backslash.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/base/file_stream.h"
#include "sequencer/model/file_names.h"
#include "test_support.h"

namespace {

TEST(UniqueFilePath, SkipsFilesOnDisk) {
    std::string dir = testTempDir();
    CStr folder(dir.c_str());
    EXPECT_STREQ(uniqueFilePath("render", ".wav", folder).text(), (dir + "render.wav").c_str());
    // Each temporary stream creates its file and is destroyed at once; with both names taken,
    // render2 is next.
    for (const char* name : {"render.wav", "render1.wav"}) CFileStream((dir + name).c_str(), 1);
    EXPECT_STREQ(uniqueFilePath("render", ".wav", folder).text(), (dir + "render2.wav").c_str());
    // The folder without its backslash gets one.
    CStr bare = CStr(dir.substr(0, dir.size() - 1).c_str());
    EXPECT_STREQ(uniqueFilePath("render", ".wav", bare).text(), (dir + "render2.wav").c_str());
}

}  // namespace
