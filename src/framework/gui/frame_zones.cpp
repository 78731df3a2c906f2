/*
 * Finds which part of a window's frame a point lies on, and works out the window's new bounds
 * while that part is dragged. Each drag step is computed from the starting bounds and the whole
 * distance moved, not from the step before, so stopping at the minimum size leaves no drift. Zones
 * are single bits, so several can be tested with one mask.
 */
#include "framework/gui/frame_zones.h"

namespace {
// Corner zones reach this far along each edge.
const int32_t kCorner = 9;
}

int32_t frameZoneAt(int32_t x, int32_t y, int32_t w, int32_t h, bool sizeZones, bool hasCaption) {
    const int32_t f = frameWidth;
    if (sizeZones) {
        // Corners are tested before edges because they overlap: in a 100 x 80 window (2, 5) is top
        // left and (2, 20) is left.
        if ((x < f && y < kCorner) || (x < kCorner && y < f)) return zoneTopLeft;
        if ((x >= w - kCorner && y < f) || (x >= w - f && y < kCorner)) return zoneTopRight;
        if ((x < f && y >= h - kCorner) || (x < kCorner && y >= h - f)) return zoneBottomLeft;
        if ((x >= w - kCorner && y >= h - f) || (x >= w - f && y >= h - kCorner)) return zoneBottomRight;
        if (x < f) return zoneLeft;
        if (y < f) return zoneTop;
        if (x >= w - f) return zoneRight;
        if (y >= h - f) return zoneBottom;
    }
    if (hasCaption && y < captionHeight + f) return zoneCaption;
    return zoneNone;
}

int32_t zoneCursor(int32_t zone) {
    switch (zone) {
        case zoneLeft: return 3;
        case zoneTop: return 4;
        case zoneRight: return 5;
        case zoneBottom: return 6;
        case zoneTopLeft: return 8;
        case zoneTopRight: return 7;
        case zoneBottomLeft: return 9;
        case zoneBottomRight: return 10;
        default: return 0;
    }
}

namespace {

CFrameBounds draggedBounds(int32_t zone, CFrameBounds s, int32_t dx, int32_t dy) {
    switch (zone) {
        case zoneTopLeft: return {s.x + dx, s.y + dy, s.width - dx, s.height - dy};
        case zoneTopRight: return {s.x, s.y + dy, s.width + dx, s.height - dy};
        case zoneBottomLeft: return {s.x + dx, s.y, s.width - dx, s.height + dy};
        case zoneBottomRight: return {s.x, s.y, s.width + dx, s.height + dy};
        case zoneLeft: return {s.x + dx, s.y, s.width - dx, s.height};
        case zoneTop: return {s.x, s.y + dy, s.width, s.height - dy};
        case zoneRight: return {s.x, s.y, s.width + dx, s.height};
        case zoneBottom: return {s.x, s.y, s.width, s.height + dy};
        case zoneCaption: return {s.x + dx, s.y + dy, s.width, s.height};
        default: return s;
    }
}

}  // namespace

CFrameBounds frameDragBounds(int32_t zone, CFrameBounds s, int32_t dx, int32_t dy, int32_t minWidth,
                             int32_t minHeight) {
    CFrameBounds b = draggedBounds(zone, s, dx, dy);
    if (zone == zoneCaption) return b;
    if (b.width < minWidth) {
        // The origin is set back from the fixed opposite edge. With x 100, width 200, minimum 80
        // and dx 150, the raw result is x 250, width 50; it becomes x 220, width 80, and the right
        // edge stays at 300.
        if (zone & (zoneLeft | zoneTopLeft | zoneBottomLeft)) b.x = s.x + s.width - minWidth;
        b.width = minWidth;
    }
    if (b.height < minHeight) {
        if (zone & (zoneTop | zoneTopLeft | zoneTopRight)) b.y = s.y + s.height - minHeight;
        b.height = minHeight;
    }
    return b;
}
