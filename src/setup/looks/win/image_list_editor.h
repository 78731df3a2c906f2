#pragma once
// The image list editor: a small modal window listing the look's images as
// thumbnails, one per 96-pixel row, where the user picks one for an
// element, adds PNG files, replaces an image everywhere it is used or
// deletes it.

#include <vector>

#include "framework/gui/window.h"

class CBitmap;
class CFileWindow;
class CLookElements;
class CLookImage;
class CScrollBar;
struct CLookElement;

class CImageListEditor : public CWindow {
public:
    CImageListEditor(CApp* app, CWindow* owner, CLookElements* look, CLookElement* element);
    ~CImageListEditor() override;
    // Lays out, then the scroll range follows the images and the area.
    void resize() override;
    // Makes the next missing thumbnail of the rows in sight, one a tick, so
    // that the window shows and answers at once however large the images.
    void timer() override;

    void build();
    void updateRange();
    void paintArea(CControl* area, CCanvas* canvas, CRect r);
    void areaMouseDown(CControl* area, int x, int y, int buttons);
    bool areaWheel(CControl* area, int x, int y, int modifiers, int delta, int extra);
    void onScroll(CControl* bar);
    void onOk(CControl* button);
    void onCancel(CControl* button);
    void onAdd(CControl* button);
    void onReplace(CControl* button);
    void onDelete(CControl* button);
    void onDropFiles(CControl* sender, int x, int y, int buttons);

    // The image of a row, or none.
    CLookImage* imageAt(int row) const;
    // The row's thumbnail: the picture blended onto the area's background,
    // its whole width and at most maxHeight of its rows; made once per
    // image, and clipped to the row when painted.
    CBitmap* thumbnail(CLookImage* image, int maxHeight);
    // The thumbnail when it was made already; none otherwise.
    bool madeThumbnail(CLookImage* image, CBitmap** bitmap) const;
    // Rows in sight whose thumbnails are still to be made.
    int missingThumbnails() const;

    CLookElements* look;
    bool confirmed = false;
    int32_t thumbHeight = 96;
    int32_t selected = 0;
    CLookElement* element;
    CControl* area = nullptr;
    CScrollBar* scroll = nullptr;
    // The file window "Add" or "Replace" runs, while it runs.
    CWindow* runningChild = nullptr;

private:
    // A ".png" chosen in the open-file window; "" when cancelled.
    CStr choosePng();
    void dropThumbnail(CLookImage* image);
    struct CThumb {
        CLookImage* image;
        CBitmap* bitmap;
    };
    std::vector<CThumb> thumbs;
};
