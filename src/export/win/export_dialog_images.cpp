/*
 * Renders the share page's two pictures into bitmaps that the dialog owns and its destructor
 * deletes.
 */
#include "export/export_images.h"
#include "export/win/export_dialog.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/window_skin.h"
#include "mixer/palette_image.h"

namespace {

// The picture over the dialog's background colour, as a 32-bit bitmap the
// buttons copy from.
CBitmap* bitmapOf(void (*builder)(CPaletteImage*)) {
    CPaletteImage image;
    builder(&image);
    CBitmap* b = new CBitmap(image.width, image.height, 32);
    // A bitmap without pixels is returned undrawn, so the caller still gets an object.
    if (!b->pixels) return b;
    b->canvas->fillRect(windowFillColor(), makeRect(0, 0, image.width, image.height));
    // The stride is turned from bytes into 32-bit pixels: 40 bytes make 10.
    image.drawTo(reinterpret_cast<uint32_t*>(b->pixels), image.width, image.height,
                 CBitmap::strideFor(image.width, 32) / 4);
    return b;
}

}  // namespace

void CExportDialog::makeImages() {
    // Frees the earlier pair on a repeated call; at first both are null.
    delete connectImage;
    delete disconnectImage;
    connectImage = bitmapOf(makeExportImageB);
    disconnectImage = bitmapOf(makeExportImageC);
}
