#pragma once
// The offscreen image: a memory device context with a selected bitmap and
// its own canvas. bits > 0 gives a top-down DIB section whose pixels can be
// written directly; bits = 0 a screen-compatible bitmap.

#include <cstdint>

#include "framework/gui/canvas.h"

struct HBITMAP__;

class CBitmap : public CBase {
public:
    CBitmap(int width, int height, int bits);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Row stride in bytes of a DIB of this width and depth.
    static int32_t strideFor(int32_t width, int32_t bits);

    CCanvas* canvas;
    int32_t bits;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    HBITMAP__* previousBitmap;
    HBITMAP__* bitmap;
};
