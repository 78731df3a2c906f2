#pragma once
// The anchor rule by which a panel lays out a child inside its own size.

#include <cstdint>

enum {
    anchorRight = 0x8,          // x kept marginX from the right edge
    anchorBottom = 0x10,        // y kept marginY from the bottom edge
    anchorStretchX = 0x200,     // width reaches to marginX from the right edge
    anchorStretchY = 0x400,     // height reaches to marginY from the bottom edge
    anchorStretch = 0x600,
    anchorCentreX = 0x800,      // centre at marginX per cent of the width
    anchorCentreY = 0x1000,     // top at marginY per cent of the free height
};

struct CAnchorBox {
    int32_t x, y, width, height;
};

// The child's bounds in a parent of parentWidth x parentHeight; the first
// matching rule of each axis wins, a child without flags keeps its bounds.
CAnchorBox anchorBounds(CAnchorBox child, int32_t anchors, int32_t marginX, int32_t marginY,
                        int32_t parentWidth, int32_t parentHeight);
