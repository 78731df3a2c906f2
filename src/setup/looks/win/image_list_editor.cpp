/*
 * Shows a look's images in a scrolled list and edits that list at once, without waiting for "OK".
 * Painting draws just the thumbnails already in `thumbs` and starts a timer for missing ones; a
 * tick makes one for a row in sight, repaints and starts the timer again while some are left.
 * Thumbnails are keyed by image pointer, so the handlers that free an image drop its thumbnail
 * first. The user's choice leaves through `confirmed` and `selected`, which the caller reads after
 * the window has closed.
 */
#include <windows.h>

#include "setup/looks/win/image_list_editor.h"

#include "engine/list_items.h"
#include "engine/settings_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/file_window.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/message_box.h"
#include "framework/gui/png_image.h"
#include "framework/gui/scroll_bar.h"
#include "setup/looks/look_image_files.h"

namespace {

constexpr int kEditorWidth = 256, kEditorHeight = 512;
constexpr int kMargin = 8, kBarWidth = 16, kButtonWidth = 40, kButtonHeight = 24;
constexpr int kThumbInset = 4;

// Decodes a PNG's top rows only: the inflater stops once they are complete
// (an interlaced image spreads its rows over the file and decodes whole).
class CLookThumbnailDecoder : public CPngImage {
public:
    // Returning false ends the inflating as soon as rowLimit rows are in. With rowLimit 0 the
    // image decodes whole.
    bool putByte(uint8_t b) override {
        if (interlace == 0 && rowLimit > 0 && row >= rowLimit) return false;
        return CPngImage::putByte(b);
    }
    int32_t rowLimit = 0;
};

}  // namespace

CImageListEditor::CImageListEditor(CApp* a, CWindow* owner, CLookElements* l, CLookElement* e)
    : CWindow(a, owner, windowCaption | windowEscapeCloses | windowResizable, CStr("Image list"), 0, 0, kEditorWidth,
              kEditorHeight),
      look(l), element(e) {
    name = "Image list";
    minWidth = kEditorWidth;
    minHeight = 256;
    onDrop = new CMouseDelegate(this, &CImageListEditor::onDropFiles);
    build();
}

CImageListEditor::~CImageListEditor() {
    // A tick after this point would reach a destroyed window. The bitmaps belong to this window,
    // the images to the look.
    if (app) app->stopTimer(this);
    for (CThumb& t : thumbs) delete t.bitmap;
}

// Returns true with a null bitmap for an image that could not be decoded, so it counts as done and
// is not tried again at the next paint.
bool CImageListEditor::madeThumbnail(CLookImage* image, CBitmap** bitmap) const {
    for (const CThumb& t : thumbs) {
        if (t.image != image) continue;
        *bitmap = t.bitmap;
        return true;
    }
    return false;
}

int CImageListEditor::missingThumbnails() const {
    if (!look || !area) return 0;
    const int position = scroll ? scroll->position : 0;
    int missing = 0;
    CBitmap* unused = nullptr;
    // Starts at the first row partly in sight and stops at the first one below the area: at
    // position 100 in an area 200 high, rows 1 to 3 are visited, with tops at -4, 92 and 188.
    for (int row = maxInt(0, position / thumbHeight); row < look->images.count; ++row) {
        if (row * thumbHeight - position >= area->height) break;
        if (!madeThumbnail(imageAt(row), &unused)) ++missing;
    }
    return missing;
}

void CImageListEditor::timer() {
    if (!look || !area) return;
    const int position = scroll ? scroll->position : 0;
    CBitmap* unused = nullptr;
    for (int row = maxInt(0, position / thumbHeight); row < look->images.count; ++row) {
        if (row * thumbHeight - position >= area->height) break;
        CLookImage* image = imageAt(row);
        if (madeThumbnail(image, &unused)) continue;
        // Adds an entry even when decoding fails, so the next tick moves on to another row. The
        // limit is 96 - 2 * 4 = 88 rows of pixels.
        thumbnail(image, thumbHeight - 2 * kThumbInset);
        area->repaint();
        break;
    }
    if (missingThumbnails() > 0 && app) app->startTimer(this, 10, false);
}

void CImageListEditor::build() {
    area = new CControl(this);
    area->name = "area";
    area->setBounds(kMargin, kMargin, width - kMargin - 24, height - kMargin - 40);
    area->setAnchors(anchorStretch, 24, 40);
    area->onPaint = new CPaintDelegate(this, &CImageListEditor::paintArea);
    area->onMouseDown = new CMouseDelegate(this, &CImageListEditor::areaMouseDown);
    area->onWheel = new CWheelDelegate(this, &CImageListEditor::areaWheel);
    addChild(area);

    scroll = new CScrollBar(this);
    scroll->name = "scroll";
    scroll->vertical = true;
    scroll->setBounds(width - kMargin - kBarWidth, kMargin, kBarWidth, height - kMargin - 40);
    scroll->setAnchors(anchorRight | anchorStretchY, kMargin, 40);
    scroll->setRange(400, height);
    scroll->onChange = new CDelegate(this, &CImageListEditor::onScroll);
    addChild(scroll);

    struct Button {
        const char* caption;
        void (CImageListEditor::*handler)(CControl*);
    };
    const Button buttons[] = {{"OK", &CImageListEditor::onOk},
                              {"Cancel", &CImageListEditor::onCancel},
                              {"Add", &CImageListEditor::onAdd},
                              {"Replace", &CImageListEditor::onReplace},
                              {"Delete", &CImageListEditor::onDelete}};
    // The five buttons start at 8, 56, 104, 152 and 200, so the last ends at 240, inside the
    // smallest width of 256.
    int x = kMargin;
    for (const Button& b : buttons) {
        CButton* button = new CButton(this);
        button->name = b.caption;
        button->caption = b.caption;
        button->setBounds(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
        button->setAnchors(anchorBottom, 0, kMargin);
        button->onChange = new CDelegate(this, b.handler);
        addChild(button);
        x += kButtonWidth + kMargin;
    }
    layout();
}

void CImageListEditor::resize() {
    CWindow::resize();
    updateRange();
}

// Must run after the number of images or the area's height changes. The position is set again
// because the old one may lie past the end of a shortened list.
void CImageListEditor::updateRange() {
    if (!scroll || !area || !look) return;
    scroll->setRange(look->images.count * thumbHeight, area->height);
    scroll->setPosition(scroll->position);
}

CLookImage* CImageListEditor::imageAt(int row) const {
    if (!look || row < 0 || row >= look->images.count) return nullptr;
    return static_cast<CLookImage*>(look->images.getAt(row));
}

// The first call fixes the result: a later call with another maxHeight gets the same bitmap.
CBitmap* CImageListEditor::thumbnail(CLookImage* image, int maxHeight) {
    for (const CThumb& t : thumbs)
        if (t.image == image) return t.bitmap;
    CBitmap* bitmap = nullptr;
    CLookThumbnailDecoder png;
    png.rowLimit = maxHeight;
    if (image->kind == 1 && maxHeight > 0 && image->bytes.getSize() > 0 &&
        png.readChunks(image->bytes.buffer, image->bytes.getSize()) == 1 && png.pixels && png.pixelWidth > 0) {
        // The picture's whole width, as the window may grow wider (the paint
        // clips it to the row); only the rows a row can show are decoded,
        // so a tall filmstrip costs neither its whole decoding nor a bitmap
        // of its height.
        const int w = png.pixelWidth, h = minInt(png.pixelHeight, maxHeight);
        bitmap = new CBitmap(w, h, 32);
        // GDI may batch drawing calls; flushing them before the pixels are written directly keeps
        // the two in order.
        GdiFlush();
        const Color back = lookWinBkgnd.fillColor;
        // A Color keeps red in its lowest byte, while the bitmap stores blue first, hence the
        // swapped indexes below.
        const int br = back & 0xFF, bg = (back >> 8) & 0xFF, bb = (back >> 16) & 0xFF;
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = png.pixels + ((int64_t)y * png.pixelWidth) * 4;
            uint8_t* out = bitmap->pixels + (int64_t)y * bitmap->canvas->dibStride;
            for (int x = 0; x < w; ++x, in += 4, out += 4) {
                const int a = in[3];
                // Adding 127 rounds to the nearest: fore 200 at alpha 128 over 100 gives (25600 +
                // 12700 + 127) / 255 = 150.
                auto mix = [a](int fore, int backColour) { return (fore * a + backColour * (255 - a) + 127) / 255; };
                out[0] = (uint8_t)mix(in[2], bb);
                out[1] = (uint8_t)mix(in[1], bg);
                out[2] = (uint8_t)mix(in[0], br);
                out[3] = 0;
            }
        }
    }
    thumbs.push_back(CThumb{image, bitmap});
    return bitmap;
}

// Must come before the image is freed. A new image could get the same address and would then be
// shown with the old thumbnail.
void CImageListEditor::dropThumbnail(CLookImage* image) {
    for (size_t i = 0; i < thumbs.size(); ++i) {
        if (thumbs[i].image != image) continue;
        delete thumbs[i].bitmap;
        thumbs.erase(thumbs.begin() + (long)i);
        return;
    }
}

void CImageListEditor::paintArea(CControl*, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    if (!look) return;
    const int position = scroll ? scroll->position : 0;
    const int first = maxInt(0, position / thumbHeight);
    for (int row = first; row < look->images.count; ++row) {
        const int top = r.top + row * thumbHeight - position;
        if (top >= r.bottom) break;
        const CRect rowRect = makeRect(r.left, top, r.right, top + thumbHeight);
        CLookImage* image = imageAt(row);
        const int showW = rowRect.width() - 2 * kThumbInset, showH = thumbHeight - 2 * kThumbInset;
        CBitmap* b = nullptr;
        if (!madeThumbnail(image, &b)) {
            // Made after this paint, from the timer.
            if (app) app->startTimer(this, 10, false);
        } else if (b) {
            canvas->blit(b, rowRect.left + kThumbInset, top + kThumbInset, 0, 0, minInt(b->width, showW),
                         minInt(b->height, showH));
        }
        if (row == selected) drawRoundFrame(canvas, colorRed, rowRect);
    }
}

void CImageListEditor::areaMouseDown(CControl*, int, int y, int buttons) {
    // The click is moved into list coordinates: y 50 at position 100 is 150, and 150 / 96 is row
    // 1. A negative y is refused below, since division toward zero could turn it into row 0.
    const int row = (y + (scroll ? scroll->position : 0)) / thumbHeight;
    if (!look || y < 0 || row < 0 || row >= look->images.count) return;
    selected = row;
    area->repaint();
    if (buttons & 8) {
        confirmed = true;
        close();
    }
}

// Scrolls by delta, or by extra when delta is 0; a positive amount moves toward the start of the
// list.
bool CImageListEditor::areaWheel(CControl*, int, int, int, int delta, int extra) {
    if (!scroll) return false;
    // Kept within the list's reach.
    scroll->setPosition(scroll->position - (delta != 0 ? delta : extra));
    scroll->repaint();
    area->repaint();
    return true;
}

void CImageListEditor::onScroll(CControl*) { area->repaint(); }

void CImageListEditor::onOk(CControl*) {
    confirmed = true;
    close();
}

// Leaves `confirmed` false. What Add, Replace and Delete have done stays done, including the fill
// image Add put on the element.
void CImageListEditor::onCancel(CControl*) { close(); }

CStr CImageListEditor::choosePng() {
    CFileWindow* w = new CFileWindow(this, CStr("Open..."));
    w->iniPath = settingsFilePath();
    w->setFilter(CStr(".png"));
    runningChild = w;
    const bool ok = w->runModal();
    runningChild = nullptr;
    const CStr path = ok ? w->getPath() : CStr();
    delete w;
    // A path with another extension is treated like a cancel, so callers test one case: an empty
    // path.
    return pathExt(path).lower() == ".png" ? path : CStr();
}

void CImageListEditor::onAdd(CControl*) {
    const CStr path = choosePng();
    if (path.isEmpty() || !look) return;
    CStr error;
    CLookImage* image = loadLookImageFile(path, &error);
    if (!image) {
        messageBox(this, CStr("Error"), error, 1);
        return;
    }
    look->images.add(image);
    selected = look->images.count - 1;
    updateRange();
    area->repaint();
    if (element) element->setFillImage(image);
    if (app) app->repaintAll();
}

void CImageListEditor::onReplace(CControl*) {
    // Held as a pointer and not as a row, since rows can shift while the file window is open.
    CLookImage* old = imageAt(selected);
    if (!old) return;
    const CStr path = choosePng();
    if (path.isEmpty()) return;
    CStr error;
    CLookImage* image = loadLookImageFile(path, &error);
    if (!image) {
        messageBox(this, CStr("Error"), error, 1);
        return;
    }
    // The file window ran the message loop: the image may have gone meanwhile.
    if (look->images.indexOf(old) < 0) {
        look->images.add(image);
    } else {
        dropThumbnail(old);
        replaceLookImage(look, old, image);
    }
    updateRange();
    if (app) app->repaintAll();
}

// `selected` keeps its number, so the next image moves under it. After the last row is deleted it
// points past the end, where imageAt gives null and another Delete does nothing.
void CImageListEditor::onDelete(CControl*) {
    CLookImage* image = imageAt(selected);
    if (!image) return;
    dropThumbnail(image);
    deleteLookImage(look, image);
    updateRange();
    if (app) app->repaintAll();
}

void CImageListEditor::onDropFiles(CControl*, int, int, int) {
    CList* dragged = app ? app->dragItems() : nullptr;
    if (!dragged || !look || !element || !(element->flags & lookOffersImage)) return;
    // The paths are copied out first, because the message box below runs a loop during which the
    // drag list may change.
    CStrList paths;
    for (CDropItem* d : listItems<CDropItem>(*dragged))
        if (d->kind == 0 && pathExt(d->path).lower() == ".png") paths.add(d->path);
    for (int i = 0; i < paths.count(); ++i) {
        CStr error;
        CLookImage* image = loadLookImageFile(paths.getAt(i), &error);
        // Dropped files join the list without becoming the element's fill, unlike Add.
        if (image) look->images.add(image);
        else messageBox(this, CStr("Error"), error, 1);
    }
    layout();
    repaint();
}
