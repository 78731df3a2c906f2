// A held file: no one can write, rename or delete it until it is let go,
// while it can still be read (and loaded) by others.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "framework/base/locked_file.h"
#include "test_support.h"
#include "../test_files.h"

TEST(CLockedFile, NoOneCanChangeRenameOrDeleteAHeldFile) {
    const std::string d = testTempDir();
    const std::string path = d + "held.bin", other = d + "other.bin", moved = d + "moved.bin";
    writeFileText(path, "checked bytes");
    writeFileText(other, "other bytes");
    CLockedFile held(CStr(path.c_str()));
    ASSERT_TRUE(held.isOpen());
    // "checked bytes" is 13 bytes long.
    EXPECT_EQ(13, held.getSize());

    // This open offers every kind of sharing itself, so a refusal can only come from the way the
    // held file was opened.
    HANDLE w = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, w);
    if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
    EXPECT_EQ(nullptr, fopen(path.c_str(), "r+b"));
    EXPECT_FALSE(MoveFileExA(path.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(CopyFileA(other.c_str(), path.c_str(), FALSE));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    // Readers still get in.
    EXPECT_EQ("checked bytes", readFileText(path));

    char buf[32] = {};
    // Skips the 8 bytes of "checked ", leaving 13 - 8 = 5 to read. The buffer starts zeroed, so
    // those 5 bytes form a terminated string.
    EXPECT_EQ(8, held.seek(8, 0));
    EXPECT_EQ(5, held.read(buf, sizeof buf));
    EXPECT_STREQ("bytes", buf);
    EXPECT_EQ(0, held.read(buf, sizeof buf));

    held.close();
    EXPECT_FALSE(held.isOpen());
    // Reading a closed file gives 0, the same as reading at the end, so the result alone does not
    // tell the two apart.
    EXPECT_EQ(0, held.read(buf, sizeof buf));
    // The same move that was refused above now succeeds, which ties the refusal to the held file.
    EXPECT_TRUE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("other bytes", readFileText(path));
}

TEST(CLockedFile, AFileOpenForWritingOrMissingIsNotHeld) {
    const std::string d = testTempDir();
    const std::string path = d + "busy.bin";
    writeFileText(path, "x");
    // The writer shares reading and writing, so it is CLockedFile that does not put up with a
    // writer already present.
    HANDLE w = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, w);
    EXPECT_FALSE(CLockedFile(CStr(path.c_str())).isOpen());
    CloseHandle(w);
    // The temporary object lets go of the file at the end of the statement.
    EXPECT_TRUE(CLockedFile(CStr(path.c_str())).isOpen());
    EXPECT_FALSE(CLockedFile(CStr((d + "missing.bin").c_str())).isOpen());
}
