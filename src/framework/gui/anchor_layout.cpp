#include "framework/gui/anchor_layout.h"

CAnchorBox anchorBounds(CAnchorBox c, int32_t anchors, int32_t mx, int32_t my, int32_t w, int32_t h) {
    if (anchors & anchorRight) c.x = w - c.width - mx;
    else if (anchors & anchorStretchX) c.width = w - c.x - mx;
    // The horizontal rule places the centre on a share of the whole width,
    // the vertical one the top on a share of the free height.
    else if (anchors & anchorCentreX) c.x = w * mx / 100 - c.width / 2;
    if (anchors & anchorBottom) c.y = h - c.height - my;
    else if (anchors & anchorStretchY) c.height = h - c.y - my;
    else if (anchors & anchorCentreY) c.y = (h - c.height) * my / 100;
    return c;
}
