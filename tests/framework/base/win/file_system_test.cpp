/*
 * Runs the folder and file functions against real files and folders on Windows. A fixed tree with
 * hidden, nested and empty parts serves the filter, search and existence tests, while the plain
 * listing is compared with what the system's own ANSI find calls return. File names are appended
 * directly to the test folder's path, so that path has to end in a separator. Several tests
 * compare complete listings or entry counts, which makes any stray file in the folder a failure.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/base/file_system.h"
#include "framework/base/os_messages.h"
#include "test_support.h"
#include "../test_files.h"

namespace {

CStr cs(const std::string& s) { return CStr(s.c_str()); }

// a.wav, B.AIFF, c.txt, hidden d.wav; folders: "sub" (deep\x.wav below),
// "texts" (only y.txt), "bare" (empty) and a hidden folder "secret".
std::string makeTree() {
    std::string d = testTempDir();
    writeFileText(d + "a.wav", "a");
    writeFileText(d + "B.AIFF", "b");
    writeFileText(d + "c.txt", "c");
    writeFileText(d + "d.wav", "d");
    SetFileAttributesA((d + "d.wav").c_str(), FILE_ATTRIBUTE_HIDDEN);
    makeFolder(cs(d + "sub"));
    // The parent has to be made first: makeFolder does not create missing parents, as the
    // "no\\such" check further down shows.
    makeFolder(cs(d + "sub\\deep"));
    writeFileText(d + "sub\\deep\\x.wav", "x");
    makeFolder(cs(d + "texts"));
    writeFileText(d + "texts\\y.txt", "y");
    makeFolder(cs(d + "bare"));
    makeFolder(cs(d + "secret"));
    // A matching file inside the hidden folder: if hidden folders were not skipped, "secret" would
    // turn up beside "sub" in the audio case.
    writeFileText(d + "secret\\z.wav", "z");
    SetFileAttributesA((d + "secret").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
    return d;
}

TEST(ListFolder, FiltersFilesAndSkipsHiddenEntries) {
    std::string d = makeTree();
    // Makes sure the attribute really took effect; otherwise d.wav missing from the results would
    // not be due to its being hidden.
    ASSERT_TRUE(GetFileAttributesA((d + "d.wav").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    const CStr filter(".WAV|.AIF|.AIFF");
    struct Case {
        const char* what;
        const char* filter;
        // When set, a folder is listed only if a matching file lies somewhere below it: "sub"
        // qualifies through x.wav two levels down. When clear, the filter applies to files only
        // and all visible folders appear. An empty filter matches every file, yet "bare" still
        // drops out under the flag because it holds none.
        bool onlyFoldersWithFiles;
        std::vector<std::string> folders, files;
    } cases[] = {
        {"audio filter", ".WAV|.AIF|.AIFF", false, {"bare", "sub", "texts"}, {"a.wav", "B.AIFF"}},
        {"only folders with audio", ".wav|.aif|.aiff", true, {"sub"}, {"a.wav", "B.AIFF"}},
        {"only folders with texts", ".TXT", true, {"texts"}, {"c.txt"}},
        {"empty filter", "", false, {"bare", "sub", "texts"}, {"a.wav", "B.AIFF", "c.txt"}},
        {"empty filter, only folders with files", "", true, {"sub", "texts"}, {"a.wav", "B.AIFF", "c.txt"}},
    };
    for (const Case& c : cases) {
        CStrList folders, files;
        // Sorting makes the comparison independent of the order in which the file system returns
        // entries. The order ignores case, so a.wav precedes B.AIFF.
        folders.sorted = files.sorted = true;
        listFolder(cs(d), CStr(c.filter), &folders, &files, c.onlyFoldersWithFiles);
        EXPECT_EQ(itemsOf(folders), c.folders) << c.what;
        EXPECT_EQ(itemsOf(files), c.files) << c.what;
    }
    CStrList kept, none;
    kept.add(CStr("old"));
    // A folder that cannot be listed leaves the caller's items in place; the lists are not
    // cleared.
    listFolder(cs(d + "missing\\"), CStr(), &kept, &none, false);
    EXPECT_EQ(itemsOf(kept), std::vector<std::string>{"old"});
}

// What the ANSI find calls list, "." ".." and hidden entries left out:
// the reference the listing must equal.
std::vector<std::string> namesByFindA(const std::string& folder, bool wantFolders) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    // The wildcard is appended as is, so the folder must be passed with its trailing backslash.
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = fd.cFileName;
        // Only the hidden attribute excludes an entry. A file marked as system but not hidden
        // stays in, which is what sys.wav checks.
        if (n == "." || n == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN)) continue;
        if (((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == wantFolders) names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ListFolder, ListsWhatTheAnsiFindCallsList) {
    const std::string d = testTempDir();
    // Widens byte by byte, which gives the right path only while the temporary folder's path is
    // plain ASCII.
    const std::wstring wd(d.begin(), d.end());
    // A system file (listed), long and non-ASCII names (one the code page
    // cannot hold), an empty folder and a hidden one.
    const std::wstring longName = std::wstring(200, L'l') + L".wav";
    const std::wstring files[] = {L"plain.wav", L"caf\u00e9.wav", L"\u65e5\u672c.wav", longName, L"sys.wav",
                                  L"hidden.wav", L"noext"};
    for (const std::wstring& f : files) {
        // Created through the wide call because not all of these names can be spelled in the ANSI
        // code page. CREATE_NEW fails on an existing name, so a leftover file stops the test here.
        HANDLE h = CreateFileW((wd + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    SetFileAttributesW((wd + L"sys.wav").c_str(), FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesW((wd + L"hidden.wav").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(CreateDirectoryW((wd + L"empty").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((wd + L"\u00e4rger").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((wd + L"shy").c_str(), nullptr));
    SetFileAttributesW((wd + L"shy").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);

    CStrList folders, fileList;
    listFolder(cs(d), CStr(), &folders, &fileList, false);
    std::vector<std::string> gotFolders = itemsOf(folders), gotFiles = itemsOf(fileList);
    // The reference is sorted by byte value, so both results are put in that same order before
    // comparing.
    std::sort(gotFolders.begin(), gotFolders.end());
    std::sort(gotFiles.begin(), gotFiles.end());
    EXPECT_EQ(gotFiles, namesByFindA(d, false));
    EXPECT_EQ(gotFolders, namesByFindA(d, true));
    // Seven files less the hidden one, and three folders less "shy". The fixed counts catch the
    // case where listing and reference both lose the same entry.
    EXPECT_EQ(gotFiles.size(), 6u);
    EXPECT_EQ(gotFolders.size(), 2u);

    struct Case {
        const char* what;
        std::string folder;
        // The expected return value of walkFolder. It tells an empty folder (true, no visits) from
        // a path that cannot be walked (false, no visits). The whole folder gives 6 files + 2
        // folders = 8 entries.
        bool listed;
        int entries;
    } cases[] = {
        {"empty folder", d + "empty\\", true, 0},
        {"missing folder", d + "missing\\", false, 0},
        {"a file, not a folder", d + "plain.wav\\", false, 0},
        {"the whole folder", d, true, 8},
    };
    for (const Case& c : cases) {
        int entries = 0;
        EXPECT_EQ(walkFolder(cs(c.folder), [&](const CFolderEntry& e) {
                      // The length counts the bytes of the converted name, so it has to hold for
                      // the non-ASCII names too.
                      EXPECT_EQ(static_cast<int>(strlen(e.name)), e.length) << c.what;
                      ++entries;
                      return true;
                  }),
                  c.listed)
            << c.what;
        EXPECT_EQ(entries, c.entries) << c.what;
    }
    // The visitor ends the walk.
    int visits = 0;
    // The visitor returns true for visits 1 and 2 and false at 3, which stops the walk with
    // entries left over. Stopping early still counts as success.
    EXPECT_TRUE(walkFolder(cs(d), [&](const CFolderEntry&) { return ++visits < 3; }));
    EXPECT_EQ(visits, 3);
}

TEST(FolderContainsFiles, SearchesDepthFirstAndKeepsAFoundFlag) {
    std::string d = makeTree();
    bool found = false;
    // "sub" has no .wav directly inside, so this passes only if the search goes down into "deep".
    folderContainsFiles(cs(d + "sub"), CStr(".WAV"), &found);
    EXPECT_TRUE(found);
    found = false;
    folderContainsFiles(cs(d + "texts"), CStr(".WAV"), &found);
    EXPECT_FALSE(found);
    // "bare" holds nothing, yet the flag stays true: the search sets it but does not clear it. A
    // caller has to reset it before asking a new question, as done above.
    found = true;
    folderContainsFiles(cs(d + "bare"), CStr(".WAV"), &found);
    EXPECT_TRUE(found);
}

TEST(FileTests, ExistsDirectoryAndEmptyFolders) {
    std::string d = makeTree();
    struct Case {
        std::string path;
        // For isFolderEmpty, empty means no file directly inside: "sub" counts as empty although
        // it contains "deep". It is also true for a file and for a missing path, so true does not
        // prove that a folder exists. fileExists in turn is true for folders as well.
        bool exists, directory, empty;
    } cases[] = {
        {d + "a.wav", true, false, true},     {d + "sub", true, true, true},
        {d + "sub\\deep", true, true, false}, {d + "bare", true, true, true},
        {d + "missing", false, false, true},  {d, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExists(cs(c.path)), c.exists) << c.path;
        EXPECT_EQ(isDirectory(cs(c.path)), c.directory) << c.path;
        EXPECT_EQ(isFolderEmpty(cs(c.path)), c.empty) << c.path;
    }
    EXPECT_FALSE(isRemovableDrive(cs(d + "a.wav")));
    EXPECT_FALSE(isRemovableDrive(cs(d + "missing")));
    // Making a folder that already exists reports failure, so false does not mean the folder is
    // absent.
    EXPECT_FALSE(makeFolder(cs(d + "sub")));
    EXPECT_FALSE(makeFolder(cs(d + "no\\such")));
}

TEST(ReplacingAFile, ReplacesTheTargetAndKeepsItOnFailure) {
    std::string d = testTempDir();
    writeFileText(d + "new.qv", "new contents");
    writeFileText(d + "song.qv", "old");
    ASSERT_TRUE(replaceFile(cs(d + "new.qv"), cs(d + "song.qv")));
    EXPECT_EQ(readFileText(d + "song.qv"), "new contents");
    // The source is still there: the replacement copies it and does not move it.
    EXPECT_EQ(readFileText(d + "new.qv"), "new contents");

    EXPECT_FALSE(replaceFile(cs(d + "missing.qv"), cs(d + "song.qv")));
    EXPECT_EQ(readFileText(d + "song.qv"), "new contents");

    // The target need not exist beforehand; the file is then simply created.
    ASSERT_TRUE(replaceFile(cs(d + "new.qv"), cs(d + "fresh.qv")));
    EXPECT_EQ(readFileText(d + "fresh.qv"), "new contents");
    // Nothing is left beside the targets.
    CStrList files;
    files.sorted = true;
    // Null is accepted for a list the caller does not want, here the folders.
    listFolder(cs(d), CStr(), nullptr, &files, false);
    EXPECT_EQ(itemsOf(files), (std::vector<std::string>{"fresh.qv", "new.qv", "song.qv"}));
}

TEST(ReplacingAFile, TargetOpenWithoutSharingStaysWhole) {
    std::string d = testTempDir();
    writeFileText(d + "src.ini", "new");
    writeFileText(d + "dst.ini", "old");
    // Share mode 0 refuses every other open of the file until the handle is closed, so the target
    // cannot be replaced meanwhile.
    HANDLE h = CreateFileA((d + "dst.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(replaceFile(cs(d + "src.ini"), cs(d + "dst.ini")));
    // Must come before the check below: while the handle is open, readFileText could not open the
    // file either and would return "<missing>".
    CloseHandle(h);
    EXPECT_EQ(readFileText(d + "dst.ini"), "old");
    CStrList files;
    listFolder(cs(d), CStr(), nullptr, &files, false);
    EXPECT_EQ(files.count(), 2);
}

TEST(SystemFolders, TempDesktopProgramAndRoots) {
    CStr temp = tempFolder();
    ASSERT_FALSE(temp.isEmpty());
    // The assertion on isEmpty above keeps this index from going below zero.
    EXPECT_EQ(temp.text()[temp.length() - 1], '\\');
    EXPECT_TRUE(isDirectory(temp));
    EXPECT_FALSE(desktopFolder().isEmpty());
    EXPECT_TRUE(fileExists(programFolder() + pathFileName(programPath())));
    EXPECT_STREQ(defaultDrive().text(), "c:");

    CStrList names, paths;
    listRoots(&names, &paths);
    ASSERT_GE(names.count(), 2);
    EXPECT_STREQ(names.getAt(0).text(), "Desktop");
    EXPECT_STREQ(paths.getAt(0).text(), desktopFolder().text());
    bool hasC = false;
    // Entry 0 is the desktop, whose name differs from its path. From 1 on come the drives, where
    // both are the same two characters, such as "C:" without a backslash.
    for (int i = 1; i < names.count(); ++i) {
        EXPECT_STREQ(names.getAt(i).text(), paths.getAt(i).text());
        EXPECT_EQ(names.getAt(i).length(), 2);
        hasC = hasC || names.getAt(i) == "C:";
    }
    EXPECT_TRUE(hasC);
}

}  // namespace
