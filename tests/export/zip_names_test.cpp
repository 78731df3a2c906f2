// Zip entry names made safe for extraction, and entry attributes.
#include <gtest/gtest.h>

#include "export/zip_names.h"

// makeSafeZipName returns whether the entry may be extracted and also writes the rewritten name,
// so refused rows have an expected text too. A drive prefix or a single leading separator is
// dropped and the name accepted; two leading separators are dropped but the name is refused. A
// ".." cancels the folder before it when more follows: dir\..\..\a.txt loses dir and one "..", and
// the ".." left in front refuses it.
TEST(ZipNames, SafeNameTable) {
    struct {
        const char* stored;
        const char* safe;
        bool kept;
    } cases[] = {
        {"C:\\x\\a.txt", "x\\a.txt", true},
        {"\\a.txt", "a.txt", true},
        {"x\\..\\a.txt", "a.txt", true},
        {"sub/b.txt", "sub/b.txt", true},
        {"sub/", "sub/", true},
        {"x/../y/../a.txt", "a.txt", true},
        {"a..b.txt", "a..b.txt", true},
        {"dir\\..\\..\\a.txt", "..\\a.txt", false},
        {"..\\a.txt", "..\\a.txt", false},
        {"../a.txt", "../a.txt", false},
        {"a/..", "a/..", false},
        {"\\\\host\\share\\a", "host\\share\\a", false},
        {"//host/share/a", "host/share/a", false},
        {"a.txt:s", "a.txt:s", false},
        {"sub\\x:y\\a", "sub\\x:y\\a", false},
        {"CON", "CON", false},
        {"sub\\nul.txt", "sub\\nul.txt", false},
        {"com1", "com1", false},
        {"Lpt9.log", "Lpt9.log", false},
        {"console.txt", "console.txt", true},
        {"com10", "com10", true},
        // Superscript one to three are port numbers too, in the ANSI code
        // page's single byte or in UTF-8.
        {"COM\xB9", "COM\xB9", false},
        {"com\xB2.txt", "com\xB2.txt", false},
        {"sub/LPT\xB3 .log", "sub/LPT\xB3 .log", false},
        {"LPT\xC2\xB9", "LPT\xC2\xB9", false},
        {"COM\xC2\xB3.dll", "COM\xC2\xB3.dll", false},
        {"COM\xB4", "COM\xB4", true},
        {"COM\xB9\xB9", "COM\xB9\xB9", true},
        {"COM\xC2", "COM\xC2", true},
        {"CO\xB9", "CO\xB9", true},
        {"a.txt.", "a.txt.", false},
        {"a?.txt", "a?.txt", false},
        {"...", "...", false},
        {"", "", false},
        {"/", "", false},
    };
    for (auto& c : cases) {
        // A new output for each row, so no text can carry over from the row before.
        CStr safe;
        EXPECT_EQ(c.kept, makeSafeZipName(CStr(c.stored), &safe)) << c.stored;
        EXPECT_STREQ(c.safe, safe.text()) << c.stored;
    }
    // The limit is inclusive: kMaxZipNameBytes letters pass, 40 more are refused.
    std::string longName(kMaxZipNameBytes + 40, 'a');
    CStr safe;
    EXPECT_FALSE(makeSafeZipName(CStr(longName.c_str()), &safe));
    EXPECT_TRUE(makeSafeZipName(CStr(std::string(kMaxZipNameBytes, 'a').c_str()), &safe));
}

// The high byte of madeBy picks how external is read. For 0x00, 0x0b, 0x0e and 0x07 its low byte
// holds the DOS bits: 0x16 is hidden 2, system 4 and folder 16.
TEST(ZipNames, AttributesByHost) {
    struct {
        // For hosts 0x03 and 0x13 the mode is the upper half of external: 0x81a4 is octal 100644.
        // A mode without write bits, zero included, gives read-only, and archive is expected
        // whatever the mode.
        uint32_t madeBy, external, attributes;
    } cases[] = {
        {0x0014, 0x21, kZipReadOnly | kZipArchive},            // MS-DOS
        {0x0b14, 0x16, kZipHidden | kZipSystem | kZipFolder},  // NTFS
        {0x0e14, 0x10, kZipFolder},                            // VFAT
        {0x0714, 0x02, kZipHidden},                            // Macintosh
        {0x0314, 0x81a40000u, kZipArchive},                    // Unix file rw-r--r--
        {0x0314, 0x81240000u, kZipArchive | kZipReadOnly},     // Unix file r--r--r--
        {0x0314, 0x41ed0000u, kZipArchive | kZipFolder},       // Unix folder rwxr-xr-x
        {0x0314, 0x41ed0010u, kZipArchive | kZipFolder},       // ... with the DOS bit too
        {0x1314, 0x00000000u, kZipArchive | kZipReadOnly},     // OS X host, no mode
    };
    for (auto& c : cases) EXPECT_EQ(c.attributes, zipEntryAttributes(c.madeBy, c.external)) << std::hex << c.madeBy;
}
