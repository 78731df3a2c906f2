#pragma once
// Reading back what was painted into an offscreen bitmap.

#include <windows.h>

#include <string>

#include "framework/gui/bitmap.h"

// The colour at (x, y) of a 32-bit DIB bitmap, read from its pixel memory.
inline Color pixelAt(const CBitmap& bmp, int x, int y) {
    GdiFlush();
    const uint8_t* p = bmp.pixels + y * bmp.canvas->dibStride + x * 4;
    return rgbColor(p[2], p[1], p[0]);
}

// Saves a 32-bit bitmap as a BMP file (for looking at what a test drew).
bool saveBitmapFile(const CBitmap& bmp, const std::string& path);
