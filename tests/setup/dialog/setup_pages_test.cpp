/*
 * Checks the setup dialog's tab hit test, its page names and the mapping between stored startup
 * values and list positions, including input outside each range.
 */
#include <gtest/gtest.h>

#include "setup/dialog/setup_pages.h"

TEST(SetupPages, ATabIsFortyEightPixelsWideAndTheShownOneIsNoChoice) {
    // The page is x / 48: 47 gives 0, 48 gives 1 and 335 gives 6. Negative x needs its own check,
    // since -47 / 48 is 0 in C++. At x 100 the tab is 2, already shown, hence -1.
    struct Case {
        int x, y, current, page;
    } cases[] = {
        {0, 5, 2, 0},    {47, 5, 2, 0},   {48, 5, 2, 1},    {335, 5, 2, 6},  {335, 17, 0, 6},
        {336, 5, 2, -1}, {100, 5, 2, -1}, {-1, 5, 2, -1},   {-47, 5, 2, -1}, {10, -1, 2, -1},
        {10, 18, 2, -1}, {10, 5, 9, 0},   {200, 5, 9, 4},   {240, 0, 6, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setupPageAt(c.x, c.y, 336, 18, c.current), c.page) << c.x << "," << c.y << " on " << c.current;
}

TEST(SetupPages, PagesHaveTheirNames) {
    const char* names[] = {"Project", "Global", "Audio", "MIDI", "Browser", "Looks", "Shortcuts"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(setupPageName(i), names[i]);
    EXPECT_STREQ(setupPageName(7), "");
    EXPECT_STREQ(setupPageName(-1), "");
    EXPECT_FALSE(isSetupPage(9));
}

TEST(SetupPages, StartupChoicesStandForTheStoredValues) {
    // Position is the stored value plus one; anything outside -1 to 2, the int limits included,
    // has none.
    struct Case {
        int stored, position;
    } cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, -1}, {-2, -1}, {2147483647, -1}, {-2147483647 - 1, -1}};
    for (const Case& c : cases) EXPECT_EQ(startupPosition(c.stored), c.position) << c.stored;
    for (int p = 0; p < kStartupChoices; ++p) EXPECT_EQ(startupValue(p), p - 1);
    EXPECT_STREQ(startupChoiceName(0), "Welcome");
    EXPECT_STREQ(startupChoiceName(3), "Last project");
}
