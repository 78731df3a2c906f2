/*
 * Blends a picture's four-byte pixels into what a canvas already shows, reading each target pixel
 * back and mixing it channel by channel, with the fourth byte passed as the weight.
 */
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/picture.h"

void CPicture::blendOnto(CCanvas* canvas) const {
    if (!ok || !canvas) return;
    // Pixels beyond a bitmap's edges cannot change: a strip cut from a
    // large picture visits only its own.
    int32_t w = width, h = height;
    if (canvas->surfaceWidth > 0 && canvas->surfaceHeight > 0) {
        // Origin 90 on a surface 100 wide leaves 10 columns, and an origin past the edge leaves
        // none.
        w = minInt(w, maxInt(0, canvas->surfaceWidth - canvas->originX));
        h = minInt(h, maxInt(0, canvas->surfaceHeight - canvas->originY));
    }
    for (int32_t y = 0; y < h; y++) {
        for (int32_t x = 0; x < w; x++) {
            // Rows are width pixels apart even when w was cut, and the cast keeps the product from
            // overflowing 32 bits.
            const uint8_t* s = image.pixels + ((int64_t)y * width + x) * 4;
            int r, g, b;
            splitColor(canvas->getPixel(x, y), &r, &g, &b);
            canvas->setPixel(x, y, makeColor(blendChannel(s[0], r, s[3]), blendChannel(s[1], g, s[3]),
                                             blendChannel(s[2], b, s[3])));
        }
    }
}

void CPicture::blendOntoBitmap(CBitmap* bitmap) const {
    if (bitmap) blendOnto(bitmap->canvas);
}
