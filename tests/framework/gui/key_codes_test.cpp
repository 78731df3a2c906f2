/*
 * Special keys get negative codes and characters keep their positive value, so both fit in one
 * int, with 0 for no code.
 */
#include <gtest/gtest.h>

#include "framework/gui/key_codes.h"

// The function keys run downwards without a gap: 0x70 gives -15 and 0x7B, eleven further, gives
// -26.
TEST(KeyCodes, SpecialKeysHaveTheirNegativeCodes) {
    struct Case {
        int vk;
        int code;
    } cases[] = {
        {0x24, -1},  {0x25, -2},  {0x26, -3},  {0x27, -4},  {0x28, -5},  {0x23, -6},  {0x2E, -7},
        {0x08, -8},  {0x0D, -9},  {0x09, -10}, {0x1B, -11}, {0x21, -12}, {0x22, -13}, {0x2D, -14},
        {0x70, -15}, {0x73, -18}, {0x7A, -25}, {0x7B, -26}, {0x6A, -27}, {0x5D, -28},
    };
    for (const Case& c : cases) EXPECT_EQ(specialKeyCode(c.vk), c.code) << "vk " << c.vk;
    // Letters, digits, modifiers and F13 are not special.
    for (int vk : {0x41, 0x5A, 0x30, 0x10, 0x11, 0x12, 0x7C, 0x20}) EXPECT_EQ(specialKeyCode(vk), 0) << "vk " << vk;
}

// Both ways of reporting Backspace or Tab must end in the same code.
TEST(KeyCodes, BackspaceAndTabCharactersBecomeSpecialCodes) {
    EXPECT_EQ(characterKeyCode(8), -8);
    EXPECT_EQ(characterKeyCode(9), -10);
    EXPECT_EQ(characterKeyCode('a'), 'a');
    EXPECT_EQ(characterKeyCode(0), 0);
}
