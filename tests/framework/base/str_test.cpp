/*
 * Checks the text class CStr, the number and path functions that work on it, some integer and
 * rectangle helpers, and CBase. Most tests are tables of input and expected result, with defaults
 * or marker values chosen to show when a conversion was refused. Several rows fix results that
 * differ from common library functions, such as a search for an empty text that finds nothing.
 */
#include <gtest/gtest.h>

#include "framework/base/base_object.h"
#include "framework/base/geometry.h"
#include "framework/base/str.h"

namespace {

// The default is 7 in all rows, so an expected 7 means the text was refused. One point or comma
// ends the number, so "1.5" and "1,000" give 1, but a second point refuses it. A lone "-" gives 0
// and not the default, and a number too large gives the highest integer.
TEST(StrToIntDef, FollowsTheCollectAndCountRule) {
    struct Case { const char* text; int expected; } cases[] = {
        {"", 7}, {"12", 12}, {"-5", -5}, {"1.5", 1}, {"1.2.3", 7}, {"--5", 7},
        {" 12", 7}, {"+5", 7}, {"-", 0}, {"1,000", 1}, {"5-", 5}, {"1.9", 1},
        {"12a", 7}, {"0", 0}, {"2147483647", 2147483647}, {"99999999999", 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(strToIntDef(CStr(c.text), 7), c.expected) << "'" << c.text << "'";
}

// Stricter than strToIntDef: 2147483648, one above the highest integer, fails instead of being cut
// to fit. Leading zeros do no harm, so the length of the text is no measure of whether it fits.
TEST(ParseWholeInt, TakesOnlyAWholeNumberThatFits) {
    struct Case { const char* text; bool ok; int value; } cases[] = {
        {"16384", true, 16384}, {" -5 ", true, -5}, {"+7", true, 7}, {"0", true, 0},
        {"000000000000016384", true, 16384}, {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999999999999999", false, 0}, {"", false, 0}, {"-", false, 0},
        {"1,024", false, 0}, {"44100.0", false, 0}, {"12a", false, 0}, {"0x10", false, 0}, {"1 2", false, 0},
    };
    for (const Case& c : cases) {
        // On failure the output must stay untouched, which this marker shows.
        int v = -99;
        EXPECT_EQ(parseWholeInt(CStr(c.text), &v), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(v, c.ok ? c.value : -99) << "'" << c.text << "'";
    }
}

// Leading blanks are skipped and reading stops at the first character that is no digit. Text
// without a number gives 0, which looks the same as a real zero.
TEST(StrToInt, IsAtoi) {
    EXPECT_EQ(strToInt(CStr("  42x")), 42);
    EXPECT_EQ(strToInt(CStr("x")), 0);
    EXPECT_EQ(strToInt(CStr("-17")), -17);
}

// A tab is not trimmed, and it also shields the blank behind it: "\t x" comes back unchanged.
TEST(CStrTrim, DropsOnlyBlanksCrAndLf) {
    struct Case { const char* in; const char* out; } cases[] = {
        {"  a b \r\n", "a b"}, {"\t x", "\t x"}, {"   ", ""}, {"", ""}, {" a", "a"},
        {"a ", "a"}, {"a", "a"}, {"\n", ""}, {"ab", "ab"},
    };
    for (const Case& c : cases) EXPECT_STREQ(CStr(c.in).trim().text(), c.out) << "'" << c.in << "'";
}

// A count of -1 means up to the end. From index 3 of "hello" two characters are left, so a count
// of 10 gives "lo". A start equal to the length gives an empty text.
TEST(CStrMid, CutsTheCountToTheEnd) {
    CStr s("hello");
    EXPECT_STREQ(s.mid(1, 3).text(), "ell");
    EXPECT_STREQ(s.mid(2, -1).text(), "llo");
    EXPECT_STREQ(s.mid(3, 10).text(), "lo");
    EXPECT_STREQ(s.mid(5, 2).text(), "");
    EXPECT_STREQ(s.mid(0, 0).text(), "");
}

TEST(CStr, FindCaseAndConcat) {
    CStr s("Hello World");
    // Differs from strstr and std::string::find, which both find an empty text at the start.
    EXPECT_EQ(s.find(""), -1);
    EXPECT_EQ(s.find("World"), 6);
    EXPECT_EQ(s.find("world"), -1);
    EXPECT_STREQ(s.upper().text(), "HELLO WORLD");
    EXPECT_STREQ(s.lower().text(), "hello world");
    EXPECT_STREQ(strConcat(CStr("ab"), CStr("cd")).text(), "abcd");
    EXPECT_STREQ(CStr('x').text(), "x");
    // The cast selects the constructor for text; a null pointer there gives an empty text.
    EXPECT_STREQ(CStr(static_cast<const char*>(nullptr)).text(), "");
}

TEST(CStr, BufferGrowsOnlyForLongerText) {
    CStr s("abcdef");
    // Kept to show by address that a shorter text reuses the buffer. The capacity stays 6 for "xy"
    // and becomes 8 for eight characters, so it does not count the closing zero.
    const char* before = s.text();
    s = CStr("xy");
    EXPECT_EQ(s.text(), before);
    EXPECT_STREQ(s.text(), "xy");
    EXPECT_EQ(s.capacity(), 6u);
    s = CStr("12345678");
    EXPECT_STREQ(s.text(), "12345678");
    EXPECT_EQ(s.capacity(), 8u);
}

TEST(CStr, CopiesNeverShareAndSelfAssignmentKeepsText) {
    CStr a("abc");
    CStr b(a);
    // Each copy has its own buffer, so a change to one cannot show in the other.
    EXPECT_NE(a.text(), b.text());
    CStr& same = b;  // through a reference: the compiler would warn of b = b
    // Must not clear or free the buffer before copying, as source and target are the same.
    b = same;
    EXPECT_STREQ(b.text(), "abc");
    CStr c;
    EXPECT_STREQ(c.text(), "");
    c = "";
    EXPECT_STREQ(c.text(), "");
}

TEST(Conversions, NumbersToText) {
    EXPECT_STREQ(intToStr(-123).text(), "-123");
    EXPECT_STREQ(floatToStr(0.5f).text(), "0.500000");
    EXPECT_STREQ(formatInt(42, CStr("%04d ms")).text(), "0042 ms");
    // Output past the 256-character buffer is cut, never written past it.
    CStr longFormat(std::string(300, 'a').append("%d").c_str());
    // 255 characters and the closing zero fill the buffer.
    EXPECT_EQ(formatInt(1, longFormat).length(), 255);
    // Without an exponent, 3.0e38 has 39 digits before the point, and the point and decimals
    // follow.
    EXPECT_GT(floatToStr(3.0e38f).length(), 39);
}

// These functions work on the text alone; the paths need not exist. pathFolder keeps the closing
// separator, while parentFolder returns its result without one and ignores one at the end of its
// input. A drive has an empty parent, which gives a walk upwards its end. A dot at index 0 does
// not start an extension for pathChangeExt, so ".mid" gains ".wav".
TEST(Paths, SplitAndJoin) {
    struct Case { const char* what; CStr got; const char* expected; } cases[] = {
        {"folder", pathFolder(CStr("C:\\dir\\file.wav")), "C:\\dir\\"},
        {"folder none", pathFolder(CStr("file.wav")), ""},
        {"folder slash", pathFolder(CStr("a/b")), "a/"},
        {"name", pathFileName(CStr("C:\\dir\\file.wav")), "file.wav"},
        {"name sep at 0", pathFileName(CStr("\\file")), "\\file"},
        {"change ext", pathChangeExt(CStr("song.mid"), CStr(".wav")), "song.wav"},
        {"change no ext", pathChangeExt(CStr("song"), CStr(".wav")), "song.wav"},
        {"change dot at 0", pathChangeExt(CStr(".mid"), CStr(".wav")), ".mid.wav"},
        {"change dotted dir", pathChangeExt(CStr("C:\\my.dir\\file"), CStr(".txt")), "C:\\my.txt"},
        {"ext", pathExt(CStr("a.b.wav")), ".wav"},
        {"ext none", pathExt(CStr("noext")), ""},
        {"ext dotted dir", pathExt(CStr("C:\\my.dir\\file")), ".dir\\file"},
        {"drive", pathDrive(CStr("D:\\music\\x.wav")), "D:\\"},
        {"drive none", pathDrive(CStr("music")), ""},
        {"slash empty", pathAddSlash(CStr("")), ""},
        {"slash add", pathAddSlash(CStr("C:\\dir")), "C:\\dir\\"},
        {"slash keep", pathAddSlash(CStr("C:\\dir\\")), "C:\\dir\\"},
        {"slash after fwd", pathAddSlash(CStr("a/")), "a/\\"},
        {"parent", parentFolder(CStr("C:\\dir\\sub\\")), "C:\\dir"},
        {"parent of dir", parentFolder(CStr("C:\\dir")), "C:"},
        {"parent of drive", parentFolder(CStr("C:")), ""},
        {"parent of root", parentFolder(CStr("C:\\")), ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got.text(), c.expected) << c.what;
}

TEST(Geometry, ArithmeticHelpers) {
    EXPECT_EQ(roundToInt(2.5), 3);
    // Halves go up, not away from zero: -2.5 gives -2, while -2.6 gives -3.
    EXPECT_EQ(roundToInt(-2.5), -2);
    EXPECT_EQ(roundToInt(-2.6), -3);
    // Cut to the highest integer, since converting a double that does not fit is undefined in C++.
    EXPECT_EQ(roundToInt(1e300), INT32_MAX);
    // With the limits the wrong way round, the low limit given first wins.
    EXPECT_EQ(clampInt(5, 10, 0), 10);
    EXPECT_EQ(clampInt(-1, 0, 10), 0);
    EXPECT_EQ(clampInt(11, 0, 10), 10);
    EXPECT_FLOAT_EQ(clampFloat(0.5f, 0.f, 1.f), 0.5f);
    // Each number is added to its own edge, so 1 and -1 shrink the rectangle: 10 + 1 = 11 and 30 -
    // 1 = 29 leave a width of 18.
    CRect r = adjustRect(makeRect(10, 20, 30, 40), 1, 1, -1, -1);
    EXPECT_EQ(r.left, 11); EXPECT_EQ(r.top, 21); EXPECT_EQ(r.right, 29); EXPECT_EQ(r.bottom, 39);
    EXPECT_EQ(r.width(), 18);
    CPoint p = addPoints(makePoint(1, 2), makePoint(3, 4));
    EXPECT_EQ(p.x, 4); EXPECT_EQ(p.y, 6);
    int32_t a = 9, b = 3;
    orderPair(&a, &b);
    EXPECT_EQ(a, 3); EXPECT_EQ(b, 9);
    // Changes a through the pointer and returns that value: 3 + 2 = 5, and then 5 - 1 = 4.
    EXPECT_EQ(*addTo(&a, 2), 5);
    EXPECT_EQ(*subtractFrom(&a, 1), 4);
    EXPECT_EQ(minInt(2, -3), -3);
    EXPECT_EQ(maxInt(2, -3), 2);
}

TEST(CBase, NameAndFieldsStartEmpty) {
    CBase b;
    EXPECT_STREQ(b.getName().text(), "");
    // Joined by OR, the three fields give 0 only if each of them is 0.
    EXPECT_EQ(b.kind | b.type | b.flags, 0);
    b.setName(CStr("comp"));
    EXPECT_STREQ(b.getName().text(), "comp");
    EXPECT_EQ(identityCast(&b), &b);
}

}  // namespace
