/*
 * Checks two bridge rules from tables of cases: which buffer size is used for a host's request
 * within the driver's limits, and which answer a driver message gets. Neither test needs a driver.
 */
#include <gtest/gtest.h>

#include "bridge/asio_rules.h"

namespace {

TEST(AsioBufferSize, TheHostsSizeOnlyOnTheDriversGrid) {
    // A positive request stands when it lies in minimum..maximum a whole number of steps above the
    // minimum: 256 - 64 = 192 is three steps of 64, but 300 - 64 = 236 is not, so the preferred
    // 512 comes back. The last row's span does not fit a 32-bit long.
    struct Case {
        long requested, minimum, maximum, preferred, granularity, expected;
    } cases[] = {
        {256, 64, 2048, 512, 64, 256},
        {256, 64, 2048, 512, -1, 512},  // powers of two: not walked
        {300, 64, 2048, 512, 64, 512},
        {64, 64, 2048, 512, 64, 64},
        {2048, 64, 2048, 512, 64, 2048},
        {2112, 64, 2048, 512, 64, 512},
        {32, 64, 2048, 512, 64, 512},
        {256, 64, 2048, 512, 0, 512},
        {256, 256, 256, 256, 64, 256},
        {128, 256, 256, 256, 64, 256},
        {-1, 64, 2048, 512, 64, 512},  // -1: the driver chooses
        {0, 0, 2048, 512, 64, 512},  // never asked: the driver chooses
        {2147483000, 64, 2147483647, 512, 7, 512},
        {2147483647, -2147483647L - 1, 2147483647, 512, 1, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseBufferSize(c.requested, c.minimum, c.maximum, c.preferred, c.granularity), c.expected)
            << c.requested << " in " << c.minimum << ".." << c.maximum << " step " << c.granularity;
}

TEST(AsioMessage, AnswersBySelector) {
    // Selector 1 asks whether the selector in value is supported, so its rows must agree with the
    // others: 4 is denied there and answers 0 itself.
    struct Case {
        long selector, value, answer;
        int reset;
    } cases[] = {
        {1, 2, 1, 0}, {1, 3, 1, 0}, {1, 5, 1, 0}, {1, 6, 1, 0}, {1, 7, 1, 0},
        {1, 1, 0, 0}, {1, 4, 0, 0}, {1, 8, 0, 0}, {1, 99, 0, 0},
        {2, 0, 2, 0}, {3, 0, 1, 1}, {4, 512, 0, 0}, {5, 0, 1, 0},
        {6, 0, 1, 0}, {7, 0, 1, 0}, {8, 0, 0, 0}, {0, 0, 0, 0}, {-3, 0, 0, 0}, {1000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a flag set by selector 3 cannot carry over into the next.
        int reset = 0;
        EXPECT_EQ(asioMessageAnswer(c.selector, c.value, &reset), c.answer) << c.selector << "/" << c.value;
        EXPECT_EQ(reset, c.reset) << c.selector;
    }
    EXPECT_EQ(asioMessageAnswer(3, 0, nullptr), 1);
}

}  // namespace
