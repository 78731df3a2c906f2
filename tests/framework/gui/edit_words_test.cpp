#include <gtest/gtest.h>

#include <cstring>

#include "framework/gui/edit_words.h"

namespace {

struct Step {
    const char* text;
    int caret;
    int expected;
};

}  // namespace

TEST(EditWords, PreviousWordStart) {
    const Step cases[] = {
        {"ab cd", 4, 2},    // from the end: before c
        {"ab cd", 2, -1},   // then before a
        {"ab cd", 3, 2},    // inside the word: back to its start
        {"ab cd", -1, -1},  // at the start nothing moves
        {"ab  cd", 5, 3},   // the break nearest the word
        {"ab cd ", 5, 2},   // trailing spaces are crossed
        {"c:\\dir\\file", 10, 6},
        {"c:\\dir\\", 6, 2},  // a trailing backslash is crossed
        {"   ", 2, -1},
        {"", -1, -1},
        {"ab cd", 99, 2},  // a caret past the end counts as the end
    };
    for (const Step& s : cases)
        EXPECT_EQ(previousWordStart(s.text, static_cast<int>(strlen(s.text)), s.caret), s.expected)
            << s.text << " from " << s.caret;
}

TEST(EditWords, NextWordStart) {
    const Step cases[] = {
        {"ab cd", -1, 2},  // before c
        {"ab cd", 2, 4},   // then the end
        {"ab cd", 0, 2},
        {"ab  cd", -1, 3},
        {"ab cd ", 2, 5},  // no word follows: the end
        {"a\\b", -1, 2},   // only spaces separate words here
        {"", -1, -1},
    };
    for (const Step& s : cases)
        EXPECT_EQ(nextWordStart(s.text, static_cast<int>(strlen(s.text)), s.caret), s.expected)
            << s.text << " from " << s.caret;
}

TEST(EditWords, BreaksAreSpaceAndBackslash) {
    EXPECT_TRUE(isWordBreak(' '));
    EXPECT_TRUE(isWordBreak('\\'));
    EXPECT_FALSE(isWordBreak('/'));
    EXPECT_FALSE(isWordBreak('\t'));
}
