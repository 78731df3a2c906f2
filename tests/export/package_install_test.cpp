// A checked package's content files and their installation: each staged
// beside its target, held, checked against the bytes unpacked, and moved
// in with the others or not at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "../framework/base/test_files.h"
#include "export/package_content.h"
#include "export/package_install.h"
#include "export/zip_archive.h"
#include "framework/base/file_system.h"
#include "test_support.h"
#include "test_zip_writer.h"

namespace {

// A failed write is only recorded here; the caller finds out through the null it may get back, so
// each test asserts on the pointer before using it. The caller also closes the archive with
// closeZipArchive.
CZipArchive* openInstallZip(const std::string& path, const std::vector<CTestZipEntry>& entries) {
    EXPECT_TRUE(testZipWrite(path, testZipBytes(entries)));
    return openZipArchive(CStr(path.c_str()));
}

// The folder's file names, sorted.
std::vector<std::string> installFolderFiles(const std::string& folder) {
    // Folders are listed apart from files and dropped, so a folder such as c.dll.update-old does
    // not show up in the result.
    CStrList dirs, files;
    listFolder(CStr(folder.c_str()), CStr(), &dirs, &files, false);
    std::vector<std::string> v = itemsOf(files);
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

// Names and indexes run side by side: indexes[i] is the place in the archive of the entry that
// gives names[i]. In the case "folder" the folder's own entry takes index 0, so its two files are
// 1 and 2, and top.txt is passed over because a folder named like the package exists. In "a name
// twice" the later A.TXT supplies the bytes (index 2) while the first spelling and position stay.
TEST(PackageContent, TheTopOrTheFolderNamedLikeThePackage) {
    std::string dir = testTempDir();
    CTestZipEntry folder{"razidazo/", "", false, 0x0314, 0x41ed0000u};
    struct {
        const char* what;
        std::vector<CTestZipEntry> entries;
        int32_t result;
        std::vector<std::string> names;
        std::vector<int> indexes;
    } cases[] = {
        {"top", {{"data.txt", "d"}, {"razidazo.exe", "u"}}, kZipOk, {"data.txt", "razidazo.exe"}, {0, 1}},
        {"folder",
         {folder, {"razidazo/data.txt", "d"}, {"razidazo/razidazo.exe", "u"}, {"top.txt", "t"}},
         kZipOk,
         {"data.txt", "razidazo.exe"},
         {1, 2}},
        {"folder without its own entry", {{"razidazo\\sub\\deep.txt", "x"}, {"razidazo\\a.txt", "a"}}, kZipOk, {"a.txt"}, {1}},
        {"folder of another case", {{"Razidazo/a.txt", "a"}, {"b.txt", "b"}}, kZipOk, {"b.txt"}, {1}},
        {"a name twice", {{"a.txt", "1"}, {"b.txt", "b"}, {"A.TXT", "2"}}, kZipOk, {"a.txt", "b.txt"}, {2, 1}},
        {"only folders below", {{"sub/x.txt", "x"}}, kZipOk, {}, {}},
        {"a name outside", {{"good.txt", "g"}, {"../evil.txt", "e"}}, kZipUnsafeName, {}, {}},
    };
    for (auto& c : cases) {
        CZipArchive* zip = openInstallZip(dir + "p.zip", c.entries);
        ASSERT_NE(nullptr, zip) << c.what;
        CPackageContent content;
        EXPECT_EQ(c.result, listPackageContent(zip, CStr("razidazo"), &content)) << c.what;
        // After an unsafe name only the result code counts; what the content then holds is not
        // looked at.
        if (c.result == kZipOk) {
            EXPECT_EQ(c.names, itemsOf(content.names)) << c.what;
            EXPECT_EQ(c.indexes, content.entries) << c.what;
        }
        closeZipArchive(zip);
    }
}

// One target exists already and the other is new, so both a replacement and a plain addition go
// through the same commit.
TEST(PackageInstall, StagedFilesReplaceTheirTargetsTogether) {
    std::string dir = testTempDir();
    std::string out = dir + "program" + testPathSep();
    makeFolder(CStr((dir + "program").c_str()));
    writeFileText(out + "a.dll", "old a");
    std::string big(100000, 'b');
    // The numbers given to stage below are positions in this list: 0 is a.dll, 1 is b.dll.
    CZipArchive* zip = openInstallZip(dir + "p.zip", {{"a.dll", "new a"}, {"b.dll", big}});
    ASSERT_NE(nullptr, zip);
    {
        CPackageInstall install;
        ASSERT_TRUE(install.stage(zip, 0, CStr((out + "a.dll").c_str())));
        ASSERT_TRUE(install.stage(zip, 1, CStr((out + "b.dll").c_str())));
        // Staging writes beside the target under its name plus .update-new; the old a.dll keeps
        // its bytes until commit.
        EXPECT_EQ((std::vector<std::string>{"a.dll", "a.dll.update-new", "b.dll.update-new"}), installFolderFiles(out));
        EXPECT_EQ("old a", readFileText(out + "a.dll"));
        ASSERT_TRUE(install.commit());
        // Neither .update-new nor .update-old files are left after the commit, even while the
        // installation object still lives.
        EXPECT_EQ((std::vector<std::string>{"a.dll", "b.dll"}), installFolderFiles(out));
    }
    EXPECT_EQ("new a", readFileText(out + "a.dll"));
    EXPECT_EQ(big, readFileText(out + "b.dll"));
    closeZipArchive(zip);
}

// The three targets differ on purpose: a.dll has an old file to restore, n.dll has none, and
// c.dll, staged last, is the one that fails.
TEST(PackageInstall, OneFileThatCannotBeMovedInPutsEveryTargetBack) {
    std::string dir = testTempDir();
    std::string out = dir + "program" + testPathSep();
    makeFolder(CStr((dir + "program").c_str()));
    writeFileText(out + "a.dll", "old a");
    writeFileText(out + "c.dll", "old c");
    // c's old file cannot be put aside: a folder, not empty, has that name.
    makeFolder(CStr((out + "c.dll.update-old").c_str()));
    writeFileText(out + "c.dll.update-old" + testPathSep() + "x", "x");
    CZipArchive* zip = openInstallZip(dir + "p.zip", {{"a.dll", "new a"}, {"n.dll", "new n"}, {"c.dll", "new c"}});
    ASSERT_NE(nullptr, zip);
    {
        CPackageInstall install;
        for (const char* name : {"a.dll", "n.dll", "c.dll"}) {
            CStr target((out + name).c_str());
            // The count of files staged so far doubles as the next archive index, 0, 1, 2, because
            // the names are staged in archive order and the assertion stops the loop at the first
            // failure.
            ASSERT_TRUE(install.stage(zip, install.count(), target)) << name;
        }
        EXPECT_FALSE(install.commit());
        // n.dll had no earlier file, so putting it back means that it is gone again.
        EXPECT_FALSE(fileExists(CStr((out + "n.dll").c_str())));
    }
    EXPECT_EQ("old a", readFileText(out + "a.dll"));
    EXPECT_EQ("old c", readFileText(out + "c.dll"));
    // The staged files go with the installation; the old files stay.
    EXPECT_EQ((std::vector<std::string>{"a.dll", "c.dll"}), installFolderFiles(out));
    closeZipArchive(zip);
}

namespace {
// Runs through the staged hook, after the new bytes are written and before the file is held, and
// overwrites them with other text.
void changeStagedFile(const CStr& staged) { writeFileText(staged.text(), "changed"); }
}  // namespace

// What is written is checked again through the hold: bytes changed before
// the hold began are never moved in.
TEST(PackageInstall, BytesChangedBeforeTheHoldAreRefused) {
    std::string dir = testTempDir();
    std::string out = dir + "program" + testPathSep();
    makeFolder(CStr((dir + "program").c_str()));
    writeFileText(out + "a.dll", "old a");
    writeFileText(out + "a.dll.update-new", "stale");
    // The last true in the second entry is badCrc: its header carries a checksum that does not fit
    // the data.
    CZipArchive* zip = openInstallZip(dir + "p.zip", {{"a.dll", "new a"}, {"bad.dll", "b", true, 0x14, 0x20, true}});
    ASSERT_NE(nullptr, zip);
    CPackageInstall install;
    setStagedHookForTests(changeStagedFile);
    EXPECT_FALSE(install.stage(zip, 0, CStr((out + "a.dll").c_str())));
    // The hook is global and must be taken out at once, or the later stage of the same entry would
    // be changed and refused too.
    setStagedHookForTests(nullptr);
    // A damaged entry is not staged either.
    EXPECT_FALSE(install.stage(zip, 1, CStr((out + "bad.dll").c_str())));
    // A refused file is not counted and its staged copy is removed, the stale one written at the
    // start included.
    EXPECT_EQ(0, install.count());
    EXPECT_EQ((std::vector<std::string>{"a.dll"}), installFolderFiles(out));
    // Without the change it goes in, over the stale staged file of an earlier run.
    writeFileText(out + "a.dll.update-new", "stale");
    ASSERT_TRUE(install.stage(zip, 0, CStr((out + "a.dll").c_str())));
    ASSERT_TRUE(install.commit());
    // The installation has no inner scope here, so it is let go by hand before the folder and the
    // target are read.
    install.release();
    EXPECT_EQ("new a", readFileText(out + "a.dll"));
    EXPECT_EQ((std::vector<std::string>{"a.dll"}), installFolderFiles(out));
    closeZipArchive(zip);
}
