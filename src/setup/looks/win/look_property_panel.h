#pragma once
// The look property editor of the Looks page: the rows of one look element
// (shape, fill, frame, separator, text and decoration colours) as its
// editing flags allow. Every control writes into the element at once, the
// element is applied and every window repaints, so the change shows live.

#include "framework/gui/button.h"
#include "framework/gui/color.h"
#include "framework/gui/value_box.h"

class CLook;
struct CMenuItemPaint;
struct CLookElement;

class CLookPropertyPanel : public CPanel {
public:
    explicit CLookPropertyPanel(CWindow* window);
    ~CLookPropertyPanel() override;

    void paint(CCanvas* canvas, CRect r) override;
    // The rebuild that setElement asked for, once no popup, dialog or
    // handler of the panel runs.
    void timer() override;

    // Keeps the element (none empties the editor) and rebuilds 20 ms later.
    void setElement(CLookElement* e);
    void build();
    // A PNG file as the element's fill image, joining the look's images.
    void addImageFiles(const CStr& path);
    void openImageList(CControl* button);

    // After a change: the element applied (when asked) and every window
    // repainted.
    void changed(bool apply);
    CLook* look() const;

    void onShape(CControl* list);
    void onFill(CControl* list);
    void onTexture(CControl* list);
    void onEffect(CControl* box);
    void onDirection(CControl* list);
    void onFrame(CControl* list);
    void onSeparator(CControl* list);
    void onDropFiles(CControl* sender, int x, int y, int buttons);

    CLookElement* element = nullptr;
    // The rows built so far (tests see whether a rebuild came).
    int32_t buildCount = 0;
    // A colour dialog, menu or image list that a row runs, while it runs.
    CWindow* runningChild = nullptr;
    int32_t busy = 0;

private:
    int addRowLabel(int y, const char* text);
    void addDivider(int y);
    bool rebuildPending = false;
};

// A colour of the element: a click opens the colour dialog, a click on the
// arrow at its right the palette of the look's colours with "Replace".
class CColorBox : public CButton {
public:
    CColorBox(CWindow* window, CLookPropertyPanel* editor, CLookElement* element, Color* colour);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;

    void onPaletteItem(CControl* item);
    void onReplace(CControl* item);
    void paintPaletteItem(CMenuItemPaint* paint);
    // The colour dialog "Color" on the colour; false when cancelled.
    bool askColor(Color start, Color* chosen);

    CLookPropertyPanel* editor;
    CLookElement* element;
    Color* colour;
};

// The glossy effect of the element in percent.
class CLookSlider : public CValueBox {
public:
    CLookSlider(CWindow* window, CLookElement* element);

    CLookElement* element;
};
