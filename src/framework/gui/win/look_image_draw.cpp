/*
 * Blends the image's picture onto a canvas, or draws nothing without one.
 */
#include "framework/gui/look_image.h"
#include "framework/gui/picture.h"

void CLookImage::draw(CCanvas* canvas) {
    if (CPicture* p = picture()) p->blendOnto(canvas);
}
