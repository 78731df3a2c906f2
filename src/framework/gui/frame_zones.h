#pragma once
// The zones of a window's own frame and caption that move and size it.

#include <cstdint>

enum {
    zoneNone = 0,
    zoneLeft = 2,
    zoneTop = 4,
    zoneRight = 8,
    zoneBottom = 16,
    zoneTopLeft = 32,
    zoneTopRight = 64,
    zoneBottomLeft = 128,
    zoneBottomRight = 256,
    zoneCaption = 8192,
};

const int32_t frameWidth = 3;
const int32_t captionHeight = 20;
const int32_t toolbarHeight = 22;
const int32_t menuBarHeight = 20;
const int32_t buttonHeight = 24;
const int32_t idleSleep = 10;  // ms: main loop sleep and timer step
const int32_t subMenuDelay = 250;  // ms

// The zone under (x, y) of a w x h window. sizeZones: the window is resizable,
// not maximised and has no system frame. hasCaption: it draws its caption.
int32_t frameZoneAt(int32_t x, int32_t y, int32_t w, int32_t h, bool sizeZones, bool hasCaption);

// The cursor index of a sizing zone, 0 for other zones.
int32_t zoneCursor(int32_t zone);

struct CFrameBounds {
    int32_t x, y, width, height;
};

// The window's bounds while dragging zone by (dx, dy) from the bounds it had
// at the press. An edge dragged past the minimum size stops there, the
// opposite edge staying where it was.
CFrameBounds frameDragBounds(int32_t zone, CFrameBounds start, int32_t dx, int32_t dy, int32_t minWidth = 0,
                             int32_t minHeight = 0);
