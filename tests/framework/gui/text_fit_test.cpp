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
