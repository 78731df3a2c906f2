/*
 * Converts between key codes and the names shown for them, and joins a name with its modifiers.
 * Negative codes are special keys and positive ones characters; 0 and the empty string stand for
 * no key in either direction. Several names may share a code, but each code gives one name, so the
 * round trip is checked from the code.
 */
#include <gtest/gtest.h>

#include "framework/gui/key_names.h"

// A name must match as a whole: "PAGE" and "F13" give 0, while "F" alone is the letter. Letters
// give their upper-case code, so "a" and "A" are both 65.
TEST(KeyNames, NamesReadAsTheirCodesInAnyCase) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"return", -9}, {"Return", -9}, {"ENTER", -9},   {"enter", -9},     {"f12", -26},     {"F1", -15},
        {"F5", -19},    {"a", 65},      {"A", 65},       {"5", '5'},        {"ab", 0},        {"", 0},
        {"home", -1},   {"END", -6},    {"Del", -7},     {"pageup", -12},   {"PAGEDOWN", -13}, {"insert", -14},
        {"*", -27},     {"space", 32},  {" ", 32},       {"F13", 0},        {"F0", 0},        {"PAGE", 0},
        {"F", 'F'},     {"+", '+'},     {"left", -2},    {"ESC", -11},      {"backspace", -8}, {"TAB", -10},
    };
    for (const Case& c : cases) EXPECT_EQ(keyNameToCode(CStr(c.name)), c.code) << '"' << c.name << '"';
}

// Codes without a name, such as -29 or 256, give an empty string.
TEST(KeyNames, CodesGiveTheirNames) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {-9, "ENTER"},  {97, "A"},       {65, "A"},      {-27, "*"},   {0, ""},      {-15, "F1"},
        {-26, "F12"},   {-19, "F5"},     {32, "SPACE"},  {-1, "HOME"}, {-6, "END"},  {-7, "DEL"},
        {-12, "PAGEUP"}, {-13, "PAGEDOWN"}, {-14, "INSERT"}, {'+', "+"}, {'<', "<"}, {-3, "UP"},
        {-29, ""},      {-1000, ""},     {256, ""},      {100000, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(keyCodeToName(c.code).text(), c.name) << c.code;
}

TEST(KeyNames, EveryNameReadsBackToItsCode) {
    for (int code = -1000; code < 1000; ++code) {
        const CStr name = keyCodeToName(code);
        // Most codes in this range have no name and leave nothing to read back.
        if (name.isEmpty()) continue;
        const int back = keyNameToCode(name);
        // A lower-case letter reads back as the command stores it, upper-cased;
        // "*" is the key of the numeric pad.
        int expected = code >= 'a' && code <= 'z' ? code - 32 : code == '*' ? -27 : code;
        EXPECT_EQ(back, expected) << code << " \"" << name.text() << '"';
        // Holds even where the code changed: 97 gives "A", which reads as 65 and gives "A" again.
        EXPECT_STREQ(keyCodeToName(back).text(), name.text()) << code;
    }
}

TEST(KeyNames, ACharacterAboveTheAsciiRangeKeepsItsOwnCode) {
    // As a signed byte 0xF1 would be -15, the code of F1.
    for (int byte : {0x80, 0xE9, 0xF1, 0xFF}) {
        const char text[2] = {static_cast<char>(byte), 0};
        EXPECT_EQ(keyNameToCode(CStr(text)), byte) << byte;
        // The cast is needed where char is signed, since the byte would otherwise compare as a
        // negative number.
        EXPECT_EQ(static_cast<unsigned char>(keyCodeToName(byte).text()[0]), byte);
    }
}

// The modifiers are bits: 16 is Shift, 32 Ctrl and 64 Alt, so 48 reads as CTRL+SHIFT and 112 as
// all three. The order of the names is fixed, and the caller chooses the separator.
TEST(KeyNames, AKeyWithItsModifiersReadsCtrlShiftAltThenTheKey) {
    struct Case {
        int code, modifiers;
        const char* plus;
        const char* spaced;
    } cases[] = {
        {115, 48, "CTRL+SHIFT+S", "CTRL + SHIFT + S"},
        {-19, 16, "SHIFT+F5", "SHIFT + F5"},
        {-26, 96, "CTRL+ALT+F12", "CTRL + ALT + F12"},
        {-7, 0, "DEL", "DEL"},
        {-9, 112, "CTRL+SHIFT+ALT+ENTER", "CTRL + SHIFT + ALT + ENTER"},
        {0, 32, "", ""},        // a command without a key shows none
        {-1000, 32, "", ""},  // nor one whose key has no name
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(keyCombinationName(c.code, c.modifiers, "+").text(), c.plus) << c.code;
        EXPECT_STREQ(keyCombinationName(c.code, c.modifiers, " + ").text(), c.spaced) << c.code;
    }
}
