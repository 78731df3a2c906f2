/*
 * Compares the glyph bitmaps of CLcdDigits with pictures written as rows of text. The same
 * pictures serve for the default and for replaced colours, because glyphPicture turns colours into
 * characters first, so shape and colour are checked apart. A further test probes one pixel in each
 * of the seven segments for all ten digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/gui/bitmap.h"
#include "framework/gui/lcd_digits.h"

namespace {

// The glyph as rows of '#' (lit), '.' (background) and '?' (anything else).
std::string glyphPicture(CBitmap* g, Color lit, Color back) {
    std::string s;
    for (int y = 0; y < g->height; y++) {
        for (int x = 0; x < g->width; x++) {
            Color c = g->canvas->getPixel(x, y);
            // A stray colour becomes '?', so it fails the comparison instead of passing for
            // background.
            s += c == lit ? '#' : (c == back ? '.' : '?');
        }
        s += '\n';
    }
    return s;
}

// All seven segments lit, in 20 rows of 12 columns; the last row and the last column stay
// background.
const char* const eight =
    "..#######...\n"
    "#..#####..#.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "#.........#.\n"
    "..#######...\n"
    "#..#####..#.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "##.......##.\n"
    "#..#####..#.\n"
    "..#######...\n"
    "............\n";

// Only the two right-hand segments, on the same pixels as in the eight; row 9, where the middle
// bar would lie, is empty.
const char* const one =
    "............\n"
    "..........#.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    "..........#.\n"
    "............\n"
    "..........#.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    ".........##.\n"
    "..........#.\n"
    "............\n"
    "............\n";

// Two dots of 2 x 2 pixels, at rows 5 and 12, in a glyph 4 wide and 20 high.
const char* const separatorGlyph =
    "....\n....\n....\n....\n....\n"
    ".##.\n.##.\n"
    "....\n....\n....\n....\n....\n"
    ".##.\n.##.\n"
    "....\n....\n....\n....\n....\n....\n";

TEST(CLcdDigits, DefaultGlyphsAreWhiteSegmentsOnGrey) {
    CLcdDigits lcd;
    EXPECT_EQ(lcd.litColor, colorWhite);
    EXPECT_EQ(lcd.backColor, colorGray80);
    EXPECT_EQ(lcd.unlitColor, colorGray80);
    EXPECT_EQ(glyphPicture(lcd.glyphs[8], colorWhite, colorGray80), eight);
    EXPECT_EQ(glyphPicture(lcd.glyphs[1], colorWhite, colorGray80), one);
    EXPECT_EQ(glyphPicture(lcd.glyphs[CLcdDigits::separator], colorWhite, colorGray80), separatorGlyph);
    EXPECT_EQ(lcd.glyphs[3]->width, 12);
    EXPECT_EQ(lcd.glyphs[10]->width, 4);
}

TEST(CLcdDigits, EveryDigitLightsItsSegmentsAndNeverColumn11) {
    // One pixel inside each segment: top, middle, bottom, upper left,
    // lower left, upper right, lower right.
    const int probe[7][2] = {{5, 0}, {5, 9}, {5, 18}, {0, 5}, {0, 14}, {10, 5}, {10, 14}};
    // One string per digit, in the order of the probes: "1000011" for 7 lights the top and both
    // right-hand segments.
    const char* lit[10] = {"1011111", "0000011", "1110110", "1110011", "0101011",
                           "1111001", "1111101", "1000011", "1111111", "1111011"};
    CLcdDigits lcd;
    for (int d = 0; d < 10; d++) {
        for (int s = 0; s < 7; s++) {
            Color want = lit[d][s] == '1' ? colorWhite : colorGray80;
            EXPECT_EQ(lcd.glyphs[d]->canvas->getPixel(probe[s][0], probe[s][1]), want) << d << " segment " << s;
        }
        // The empty column is the gap between digits drawn side by side.
        for (int y = 0; y < 20; y++) EXPECT_EQ(lcd.glyphs[d]->canvas->getPixel(11, y), colorGray80) << d;
    }
}

TEST(CLcdDigits, NewColoursRedrawTheSameBitmaps) {
    CLcdDigits lcd;
    CBitmap* before[11];
    for (int i = 0; i < 11; i++) before[i] = lcd.glyphs[i];
    Color green = rgbColor(0, 255, 0);
    lcd.setColors(green, colorGray40);
    EXPECT_EQ(lcd.unlitColor, colorGray40);
    // Compares pointers, not pixels: code that holds on to a glyph must still have a live bitmap
    // after a change of colours.
    for (int i = 0; i < 11; i++) EXPECT_EQ(lcd.glyphs[i], before[i]);
    EXPECT_EQ(glyphPicture(lcd.glyphs[8], green, colorGray40), eight);
    EXPECT_EQ(glyphPicture(lcd.glyphs[1], green, colorGray40), one);
    EXPECT_EQ(glyphPicture(lcd.glyphs[10], green, colorGray40), separatorGlyph);
}

}  // namespace
