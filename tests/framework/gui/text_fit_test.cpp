// Texts cut to a width with "...": a table of widths, measured as a fixed
// 6 pixels a character.
#include <gtest/gtest.h>

#include "framework/gui/text_fit.h"

TEST(TextFit, TheLongestStartWithDotsThatFits) {
    const auto sixEach = [](const CStr& s) { return 6 * s.length(); };
    const CStr text("Driver 1 + Primary Sound");  // 24 characters, 144 pixels
    struct Case {
        int width;
        const char* want;
    } cases[] = {
        {144, "Driver 1 + Primary Sound"},  // fits whole
        {200, "Driver 1 + Primary Sound"},
        {143, "Driver 1 + Primary S..."},  // 20 + 3 characters: 138 pixels
        {60, "Driver ..."},
        {18, "..."},
        {17, ""},
        {0, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(fitTextToWidth(text, c.width, sixEach).text(), c.want) << c.width;
    EXPECT_STREQ(fitTextToWidth(CStr(), 0, sixEach).text(), "");
}

namespace {

std::string joinedLines(const std::vector<CStr>& lines) {
    std::string out;
    for (const CStr& l : lines) out += (out.empty() ? "" : "|") + std::string(l.text());
    return out;
}

}  // namespace

TEST(TextFit, WrapsAtLineBreaksThenWordsThenPathSeparators) {
    const auto sixEach = [](const CStr& s) { return 6 * s.length(); };
    struct Case {
        const char* text;
        int width;
        const char* want;
    } cases[] = {
        {"Saved.", 60, "Saved."},
        {"", 60, ""},
        {"The file cannot be written:\nC:\\a.wav", 600, "The file cannot be written:|C:\\a.wav"},
        {"one two three four", 60, "one two|three four"},  // 10 characters a line
        {"one two three four", 54, "one two|three|four"},
        {"a\r\nb", 60, "a|b"},
        // A path longer than a line breaks after its folders...
        {"C:\\Users\\someone\\Music\\exports\\song.wav", 60, "C:\\Users\\|someone\\|Music\\|exports\\|song.wav"},
        {"Cannot write C:\\Music\\x.wav", 60, "Cannot|write|C:\\Music\\|x.wav"},
        // ...and a name without separators between characters.
        {"abcdefghijklmnopqrstuvwxyz", 60, "abcdefghij|klmnopqrst|uvwxyz"},
    };
    for (const Case& c : cases) {
        const std::vector<CStr> lines = wrapTextToWidth(CStr(c.text), c.width, sixEach);
        EXPECT_EQ(joinedLines(lines), c.want) << c.text << " in " << c.width;
        for (const CStr& l : lines) EXPECT_LE(sixEach(l), c.width) << l.text();
    }
}

TEST(TextFit, WrappedLinesPastTheLimitEndWithDots) {
    const auto sixEach = [](const CStr& s) { return 6 * s.length(); };
    std::string path = "C:\\";
    for (int i = 0; i < 100; ++i) path += "folder" + std::to_string(i) + "\\";
    const std::vector<CStr> all = wrapTextToWidth(CStr(path.c_str()), 60, sixEach);
    ASSERT_GT(all.size(), 10u);
    const std::vector<CStr> lines = wrapTextToWidth(CStr(path.c_str()), 60, sixEach, 4);
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i], all[i]);
    // "folder2\\" and the dots are a character too wide.
    EXPECT_STREQ(lines[3].text(), "folder2...");
    // A last line with no room for the dots gives up characters for them.
    const std::vector<CStr> full = wrapTextToWidth(CStr("abcdefghij abcdefghij abcdefghij"), 60, sixEach, 2);
    EXPECT_EQ(joinedLines(full), "abcdefghij|abcdefg...");
}
