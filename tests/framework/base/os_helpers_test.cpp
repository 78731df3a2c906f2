/*
 * Checks helpers that deal with the operating system: quoting of command lines, matching file
 * names against a filter, random numbers and file copies. The tests do not depend on each other.
 * The quoting and filter tests compare text alone, while the copy test works on real files and
 * also looks for targets left behind by a failed copy.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/base/file_system.h"
#include "framework/base/process.h"
#include "framework/base/random.h"
#include "test_support.h"
#include "test_files.h"

namespace {

// Quotes are added when an argument is empty, which would otherwise vanish from the command line,
// or when it holds a space, a tab or a quote. The rest passes unchanged, since backslashes have a
// special meaning only ahead of a quote.
TEST(QuoteArgument, FollowsTheWindowsSplittingRules) {
    struct Case {
        const char* arg;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"C:\\Program Files\\x.wav", "\"C:\\Program Files\\x.wav\""},
        {"C:\\dir\\", "C:\\dir\\"},              // no quotes needed, backslashes as they are
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},  // trailing backslash doubled before the quote
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},  // backslash before a quote: 2n+1
        {"a\\\\b c", "\"a\\\\b c\""},  // backslashes not before a quote stay
        {"tab\there", "\"tab\there\""},
        {"--quiet", "--quiet"},
    };
    for (const Case& c : cases) EXPECT_STREQ(quoteArgument(CStr(c.arg)).text(), c.quoted) << c.arg;
}

// The program is quoted even when it has no blanks, as in "prog", while arguments are quoted just
// where they need it. The same list grows from check to check.
TEST(BuildCommandLine, QuotesTheProgramAndEachArgument) {
    CStrList args;
    EXPECT_STREQ(buildCommandLine(CStr("C:\\bin\\lame.exe"), args).text(), "\"C:\\bin\\lame.exe\"");
    args.add(CStr("a"));
    args.add(CStr("b"));
    EXPECT_STREQ(buildCommandLine(CStr("prog"), args).text(), "\"prog\" a b");
    args.add(CStr("C:\\My Music\\x.wav"));
    EXPECT_STREQ(buildCommandLine(CStr("C:\\Program Files\\p.exe"), args).text(),
                 "\"C:\\Program Files\\p.exe\" a b \"C:\\My Music\\x.wav\"");
}

// The extension is looked for inside the filter, not the other way round. So ".aif" matches
// ".AIFF" and ".w" matches ".WAV", but ".qvx" is not part of ".QVT". A name without an extension
// matches no filter but the empty one, and a filter in small letters works too.
TEST(FileMatchesFilter, IsASubstringTestOfTheUpperCasedExtension) {
    struct Case {
        const char* name;
        const char* filter;
        bool matches;
    } cases[] = {
        {"a.wav", ".WAV|.AIF|.AIFF", true},
        {"B.AIFF", ".WAV|.AIF|.AIFF", true},
        {"c.txt", ".WAV|.AIF", false},
        {"x.aif", ".AIFF", true},
        {"x.w", ".WAV", true},
        {"noext", ".WAV", false},
        {"noext", "", true},
        {"a.txt", "", true},
        {"a.b.wav", ".wav", true},
        {"song.qv", ".QVT", true},
        {"song.qvx", ".QVT", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileMatchesFilter(CStr(c.name), CStr(c.filter)), c.matches) << c.name << " " << c.filter;
}

TEST(RandomUnit, StaysWithinZeroAndOne) {
    // A fixed seed gives the same numbers on each run with the same runtime.
    srand(1);
    // Both start at the opposite end of the range, so the first values drawn replace them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = randomUnit();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    // Bounds alone would also pass for a constant; these two show that the values reach close to
    // both ends.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(CopyFile, CopiesEveryByteAndReportsFailures) {
    std::string dir = testTempDir();
    std::string src = dir + "src.bin", dst = dir + "dst.bin";
    // An odd length leaves a part-filled last block for any even buffer size, so a copy that drops
    // the rest is caught.
    std::string data(200001, '\0');
    // The added i >> 9 shifts the pattern every 512 bytes, so a neighbouring block repeated or
    // swapped does not go unseen.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + (i >> 9));
    ASSERT_TRUE(writeFileText(src, data));
    ASSERT_TRUE(copyFile(CStr(src.c_str()), CStr(dst.c_str())));
    EXPECT_EQ(readFileText(dst), data);

    std::string other = dir + "other.bin";
    EXPECT_FALSE(copyFile(CStr((dir + "missing.bin").c_str()), CStr(other.c_str())));
    // A failed copy must not leave an empty target, so opening it has to fail.
    EXPECT_EQ(fopen(other.c_str(), "rb"), nullptr);
    EXPECT_FALSE(copyFile(CStr(src.c_str()), CStr((dir + "no" + testPathSep() + "x.bin").c_str())));
    // A source that opens but cannot be read (a folder where the runtime
    // opens one) is no copy either, and leaves no target behind.
    if (FILE* f = fopen(dir.c_str(), "rb")) {
        fclose(f);
        EXPECT_FALSE(copyFile(CStr(dir.c_str()), CStr(other.c_str())));
        EXPECT_EQ(fopen(other.c_str(), "rb"), nullptr);
    }
}

}  // namespace
