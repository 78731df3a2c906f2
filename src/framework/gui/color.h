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
