#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/picture.h"

void CPicture::blendOnto(CCanvas* canvas) const {
    if (!ok || !canvas) return;
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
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
