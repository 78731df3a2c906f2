// Zip packages listed and extracted, archives written by the tests.
#include <gtest/gtest.h>

#include "export/zip_archive.h"
#include "export/zip_names.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "test_support.h"
#include "../framework/base/test_files.h"
#include "test_zip_writer.h"

namespace {

// Writes small archives, some of them damaged or with names that must be refused, and checks what
// listing and extracting them gives. An archive is opened from a path or a caller's stream, asked
// for its entries by index, unpacked one entry at a time or whole, and closed. Result codes are
// checked together with the files found on disk or the bytes in memory. zipFileCalls gives a count
// that shows whether an answer came without reading the archive again.
std::string zipTestPath(const std::string& folder, std::string rel) {
    for (char& c : rel)
        if (c == '/' || c == '\\') c = testPathSep();
    return folder + rel;
}

// Every file below the folder, relative names with '/'.
void zipTestList(const std::string& folder, const std::string& prefix, std::vector<std::string>* out) {
    // The folder has to end with a separator, because names are appended to it directly. A folder
    // without files leaves no trace in the list.
    CStrList dirs, files;
    listFolder(CStr(folder.c_str()), CStr(), &dirs, &files, false);
    for (int i = 0; i < files.count(); ++i) out->push_back(prefix + files.getAt(i).text());
    for (int i = 0; i < dirs.count(); ++i)
        zipTestList(folder + dirs.getAt(i).text() + testPathSep(), prefix + dirs.getAt(i).text() + "/", out);
}

}  // namespace

TEST(ZipArchive, ListsAndExtractsEntries) {
    std::string dir = testTempDir();
    std::string big(100000, 'q');
    // Every seventh byte is a letter that depends on its place, 'h' at 7 and 'o' at 14, so
    // misplaced data shows while the whole still compresses.
    for (size_t i = 0; i < big.size(); i += 7) big[i] = char('a' + i % 26);
    ASSERT_TRUE(testZipWrite(dir + "p.zip", testZipBytes({{"scloud/", "", false, 0x0314, 0x41ed0000u},
                                                          {"scloud/scloud.qad", big},
                                                          {"empty.txt", "", false},
                                                          {"C:\\x\\a.txt", "drive"}})));
    CZipArchive* zip = openZipArchive(CStr((dir + "p.zip").c_str()));
    ASSERT_NE(nullptr, zip);
    CZipEntryInfo info;
    // Index -1 asks about the archive itself: info.index then holds the number of entries, 4 here.
    EXPECT_EQ(kZipOk, getZipEntry(zip, -1, &info));
    EXPECT_EQ(4, info.index);
    EXPECT_EQ(kZipOk, getZipEntry(zip, 0, &info));
    EXPECT_TRUE(info.attributes & kZipFolder);
    EXPECT_EQ(kZipOk, getZipEntry(zip, 1, &info));
    EXPECT_STREQ("scloud/scloud.qad", info.name.text());
    EXPECT_EQ(100000, info.size);
    EXPECT_LT(info.compressedSize, info.size);
    EXPECT_EQ(kZipOk, getZipEntry(zip, 3, &info));
    EXPECT_STREQ("x\\a.txt", info.name.text());
    // Valid indices run from 0 to 3; 4 is just past the end and -2 just below the special -1.
    EXPECT_EQ(kZipBadArguments, getZipEntry(zip, 4, &info));
    EXPECT_EQ(kZipBadArguments, getZipEntry(zip, -2, &info));
    // An absolute target below folders that do not exist yet.
    std::string out = dir + "new" + testPathSep() + "deeper" + testPathSep();
    EXPECT_EQ(kZipOk, extractZipEntry(zip, 1, CStr(zipTestPath(out, "scloud/scloud.qad").c_str())));
    EXPECT_EQ(big, readFileText(zipTestPath(out, "scloud/scloud.qad")));
    EXPECT_EQ(kZipOk, extractZipEntry(zip, 2, CStr(zipTestPath(out, "empty.txt").c_str())));
    EXPECT_EQ("", readFileText(zipTestPath(out, "empty.txt")));
    EXPECT_EQ(kZipOk, closeZipArchive(zip));
    EXPECT_EQ(kZipBadArguments, closeZipArchive(nullptr));
}

TEST(ZipArchive, AnEntryAskedForTwiceIsReadOnce) {
    std::string dir = testTempDir();
    ASSERT_TRUE(testZipWrite(dir + "p.zip", testZipBytes({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}})));
    CZipArchive* zip = openZipArchive(CStr((dir + "p.zip").c_str()));
    ASSERT_NE(nullptr, zip);
    CZipEntryInfo info;
    ASSERT_EQ(kZipOk, getZipEntry(zip, 2, &info));
    int64_t calls = zipFileCalls(zip);
    ASSERT_EQ(kZipOk, getZipEntry(zip, 2, &info));
    EXPECT_STREQ("c.txt", info.name.text());
    EXPECT_EQ(calls, zipFileCalls(zip));
    // Going back reads again, and gives the same.
    ASSERT_EQ(kZipOk, getZipEntry(zip, 0, &info));
    EXPECT_STREQ("a.txt", info.name.text());
    EXPECT_GT(zipFileCalls(zip), calls);
    closeZipArchive(zip);
}

TEST(ZipArchive, NothingIsWrittenOutsideTheTarget) {
    std::string dir = testTempDir();
    std::string target = dir + "target" + testPathSep();
    // Names that climb out with either separator, enter a folder and climb further, or name a
    // network share, a stream or a device. From the target, dir\..\..\a.txt steps in once and out
    // twice, ending one folder above it.
    for (const char* evil : {"..\\a.txt", "../a.txt", "dir\\..\\..\\a.txt", "\\\\host\\share\\a", "a.txt:s", "CON",
                             "sub/../../a.txt"}) {
        ASSERT_TRUE(testZipWrite(dir + "e.zip", testZipBytes({{"good.txt", "g"}, {evil, "evil"}})));
        CStrList written;
        EXPECT_EQ(kZipUnsafeName, extractZipArchive(CStr((dir + "e.zip").c_str()), CStr(target.c_str()), 1 << 20,
                                                    &written))
            << evil;
        // The good entry comes first and is written; extraction ends at the bad name, and the list
        // holds what was written until then.
        EXPECT_EQ(1, written.count()) << evil;
    }
    std::string longName(300, 'n');
    ASSERT_TRUE(testZipWrite(dir + "e.zip", testZipBytes({{longName, "x"}})));
    EXPECT_EQ(kZipUnsafeName, extractZipArchive(CStr((dir + "e.zip").c_str()), CStr(target.c_str()), 1 << 20, nullptr));
    std::vector<std::string> files;
    // Listed from dir, the target's parent, so a file that got one step out would show up.
    zipTestList(dir, "", &files);
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"e.zip", "target/good.txt"}), files);
}

TEST(ZipArchive, DamagedAndOversizedEntriesFail) {
    std::string dir = testTempDir();
    std::string target = dir + "t" + testPathSep();
    std::string data(50000, 'z');
    // The last true damages the entry, compressed here and stored in the next archive, so both
    // ways of reading are checked.
    ASSERT_TRUE(testZipWrite(dir + "crc.zip", testZipBytes({{"a.bin", data, true, 0x14, 0x20, true}})));
    EXPECT_EQ(kZipCorrupt, extractZipArchive(CStr((dir + "crc.zip").c_str()), CStr(target.c_str()), 1 << 20, nullptr));
    EXPECT_FALSE(fileExists(CStr(zipTestPath(target, "a.bin").c_str())));
    ASSERT_TRUE(testZipWrite(dir + "stored.zip", testZipBytes({{"a.bin", data, false, 0x14, 0x20, true}})));
    EXPECT_EQ(kZipCorrupt, extractZipArchive(CStr((dir + "stored.zip").c_str()), CStr(target.c_str()), 1 << 20, nullptr));
    // The bytes written count, not the headers' claim of 10 bytes.
    ASSERT_TRUE(testZipWrite(dir + "lie.zip", testZipBytes({{"a.bin", data, true, 0x14, 0x20, false, 10}})));
    // 50000 bytes would come out against a limit of 1000, though the claimed 10 would pass. The
    // test accepts any failure, not one particular code.
    EXPECT_NE(kZipOk, extractZipArchive(CStr((dir + "lie.zip").c_str()), CStr(target.c_str()), 1000, nullptr));
    ASSERT_TRUE(testZipWrite(dir + "two.zip", testZipBytes({{"a.bin", data}, {"b.bin", data}})));
    // The limit covers the archive as a whole: each file of 50000 fits into 60000, both together
    // do not. Exactly 100000 is allowed, as the next call shows.
    EXPECT_EQ(kZipTooLarge, extractZipArchive(CStr((dir + "two.zip").c_str()), CStr(target.c_str()), 60000, nullptr));
    EXPECT_EQ(kZipOk, extractZipArchive(CStr((dir + "two.zip").c_str()), CStr(target.c_str()), 100000, nullptr));
    // Not a zip at all, a cut archive.
    ASSERT_TRUE(testZipWrite(dir + "text.zip", "<html>not found</html>"));
    EXPECT_EQ(nullptr, openZipArchive(CStr((dir + "text.zip").c_str())));
    std::string cut = testZipBytes({{"a.bin", data}});
    ASSERT_TRUE(testZipWrite(dir + "cut.zip", cut.substr(0, cut.size() / 2)));
    EXPECT_NE(kZipOk, extractZipArchive(CStr((dir + "cut.zip").c_str()), CStr(target.c_str()), 1 << 20, nullptr));
    CZipEntryInfo info;
    EXPECT_EQ(kZipBadArguments, getZipEntry(nullptr, -1, &info));
    EXPECT_EQ(0, info.index);
}

namespace {

// The archive of the entries with one more directory entry after them
// whose extra field claims 64 KiB past the end of the file, the directory's
// count raised to claimed: minizip walks such a field two bytes at a time
// at the end of the file each time it reads the entry.
std::string zipExtraPastEnd(const std::vector<CTestZipEntry>& entries, uint16_t claimed) {
    std::string good = testZipBytes(entries);
    // The end record is the last 22 bytes, as long as the archive has no comment.
    std::string end = good.substr(good.size() - 22);
    // Bytes 16 to 19 hold the directory's offset; just the low two are read, so the data before
    // the directory must stay below 64 KiB.
    uint32_t directory = uint32_t(uint8_t(end[16])) | uint32_t(uint8_t(end[17])) << 8;
    std::string bad;
    // A directory entry written field by field in the order of the zip format: versions, flags and
    // method, then time, checksum and sizes, all zero but the versions.
    testZipPut32(bad, 0x02014b50);
    for (int i = 0; i < 4; ++i) testZipPut16(bad, i < 2 ? 20 : 0);
    for (int i = 0; i < 4; ++i) testZipPut32(bad, 0);
    testZipPut16(bad, 0);       // name
    testZipPut16(bad, 0xffff);  // extra field
    for (int i = 0; i < 3; ++i) testZipPut16(bad, 0);
    testZipPut32(bad, 0);
    testZipPut32(bad, 0);
    // The old directory without its end record, then the bad entry. The data before it is
    // unchanged, so the directory's offset can stay while its size grows.
    std::string central = good.substr(directory, good.size() - 22 - directory) + bad;
    std::string newEnd;
    testZipPut32(newEnd, 0x06054b50);
    testZipPut16(newEnd, 0);
    testZipPut16(newEnd, 0);
    testZipPut16(newEnd, claimed);
    testZipPut16(newEnd, claimed);
    testZipPut32(newEnd, uint32_t(central.size()));
    testZipPut32(newEnd, directory);
    testZipPut16(newEnd, 0);
    return good.substr(0, directory) + central + newEnd;
}

}  // namespace

TEST(ZipArchive, AnEntryThatCannotBeReadIsNotReadAgain) {
    std::string dir = testTempDir();
    std::string out = dir + "out.bin";
    for (bool first : {true, false}) {
        std::vector<CTestZipEntry> before;
        if (!first) before.push_back({"a.txt", "a"});
        int bad = int(before.size());
        // 4000 entries are claimed where one or two exist; reading the bad one anew for each index
        // would repeat the slow walk.
        ASSERT_TRUE(testZipWrite(dir + "past.zip", zipExtraPastEnd(before, 4000)));
        CZipArchive* zip = openZipArchive(CStr((dir + "past.zip").c_str()));
        ASSERT_NE(nullptr, zip);
        CZipEntryInfo info;
        ASSERT_EQ(kZipOk, getZipEntry(zip, -1, &info));
        EXPECT_EQ(4000, info.index);
        int32_t failed = getZipEntry(zip, bad, &info);
        EXPECT_EQ(kZipReadFailed, failed);
        // Neither the entry nor any after it is read again.
        int64_t calls = zipFileCalls(zip);
        // 3999 is the last index claimed. It gives the same error as the bad entry, and the
        // unchanged call count shows that no answer needed the file.
        for (int i : {bad, bad + 1, 3999, bad}) EXPECT_EQ(failed, getZipEntry(zip, i, &info)) << i;
        EXPECT_EQ(failed, extractZipEntry(zip, bad + 2, CStr(out.c_str())));
        EXPECT_EQ(calls, zipFileCalls(zip));
        EXPECT_FALSE(fileExists(CStr(out.c_str())));
        // The entries before it still read.
        if (!first) {
            ASSERT_EQ(kZipOk, getZipEntry(zip, 0, &info));
            EXPECT_STREQ("a.txt", info.name.text());
            EXPECT_EQ(kZipOk, extractZipEntry(zip, 0, CStr(out.c_str())));
            EXPECT_EQ("a", readFileText(out));
            // The failure is still remembered after going back to entry 0.
            EXPECT_EQ(failed, getZipEntry(zip, 1, &info));
            deleteFile(CStr(out.c_str()));
        }
        closeZipArchive(zip);
    }
}

// A package read through a stream its caller holds, each entry inflated into
// a stream of the caller's: the same checks as extraction to a file.
TEST(ZipArchive, ReadsThroughTheCallersStream) {
    std::string big(70000, 'q');
    for (size_t i = 0; i < big.size(); i += 5) big[i] = char('a' + i % 26);
    // A folder, a good file, a damaged one, a name that climbs out and a stored file, at the
    // indices 0 to 4 the cases use.
    std::string bytes = testZipBytes({{"scloud/", "", false, 0x0314, 0x41ed0000u},
                                      {"scloud/scloud.qad", big},
                                      {"bad.bin", big, true, 0x14, 0x20, true},
                                      {"../up.txt", "u"},
                                      {"stored.txt", "plain", false}});
    CMemStream in;
    in.write(bytes.data(), int(bytes.size()));
    // Writing has left the position at the end, so the stream is rewound before the archive is
    // opened on it.
    in.seek(0, 0);
    CZipArchive* zip = openZipArchive(&in);
    ASSERT_NE(nullptr, zip);
    CZipEntryInfo info;
    ASSERT_EQ(kZipOk, getZipEntry(zip, -1, &info));
    EXPECT_EQ(5, info.index);
    // The last case reads entry 1 again after three failures, which must not spoil the open
    // archive.
    struct {
        int index;
        int32_t result;
        std::string data;
    } cases[] = {
        {1, kZipOk, big},
        {4, kZipOk, "plain"},
        {0, kZipBadArguments, ""},  // a folder has no data
        {2, kZipCorrupt, ""},
        {3, kZipUnsafeName, ""},
        {1, kZipOk, big},  // back again
    };
    for (auto& c : cases) {
        CMemStream out;
        // The climbing name is refused even though the data would only go to memory.
        EXPECT_EQ(c.result, extractZipEntryTo(zip, c.index, &out)) << c.index;
        if (c.result == kZipOk) {
            EXPECT_EQ(c.data, std::string(reinterpret_cast<char*>(out.buffer), size_t(out.size))) << c.index;
        }
    }
    EXPECT_EQ(kZipOk, closeZipArchive(zip));
    // The stream is still the caller's.
    EXPECT_EQ(int(bytes.size()), in.getSize());
    EXPECT_EQ(nullptr, openZipArchive(static_cast<CStream*>(nullptr)));
    CMemStream text;
    text.write("<html>", 6);
    // Six bytes are too short to hold an end record.
    EXPECT_EQ(nullptr, openZipArchive(&text));
}
