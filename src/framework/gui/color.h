#pragma once
// Colours are int32 0x00BBGGRR everywhere (red in the low byte), the same
// value as a Windows COLORREF. -1 means "no colour" where a caller says so.

#include <cstdint>

typedef int32_t Color;

constexpr Color rgbColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }

constexpr Color colorWhite = rgbColor(255, 255, 255);
constexpr Color colorBlack = rgbColor(0, 0, 0);
constexpr Color colorRed = rgbColor(255, 0, 0);
constexpr Color colorGreen = rgbColor(0, 128, 0);
constexpr Color colorBlue = rgbColor(0, 0, 255);
constexpr Color colorGray = rgbColor(128, 128, 128);
constexpr Color colorGray40 = rgbColor(40, 40, 40);
constexpr Color colorGray48 = rgbColor(48, 48, 48);
constexpr Color colorGray80 = rgbColor(80, 80, 80);

void splitColor(Color c, int* r, int* g, int* b);
// Each channel clamped to 0..255.
Color makeColor(int r, int g, int b);
// Per channel c1 + (c2 - c1) * t, rounded half up.
Color mixColor(Color c1, Color c2, float t);
Color brightenColor(Color c, int delta);

// How far a text stands out from its ground: the ratio of the two
// colours' relative luminances (sRGB, each plus 0.05), from 1 (the same)
// to 21 (black on white). Text wants at least minTextContrast.
double contrastRatio(Color a, Color b);
constexpr double minTextContrast = 4.5;
// preferred where it stands out at least minTextContrast from ground; else
// black or white, whichever stands out more. Painters whose ground is not
// the look's own (a track's colour, a loop range) take their text from it.
Color readableOn(Color preferred, Color ground);
// A quieter text (a second line, a caption at rest, a placeholder): text
// moved towards its ground, at most half way, as far as it still stands out
// minTextContrast from it (readableOn where text itself does not).
Color quietText(Color text, Color ground);
