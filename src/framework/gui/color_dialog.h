#pragma once
// The colour chooser: red, green and blue as value fields 0..255, a stepper
// that moves all three, a preview and a fixed palette of 16 colours.

#include <cstdint>

#include "framework/gui/color.h"
#include "framework/gui/dialog.h"

class CValueBox;

class CColorDialog : public CDialog {
public:
    CColorDialog(CWindow* owner, CStr title);

    // Stores the colour and shows it in the fields without notifying.
    void setColor(int r, int g, int b);
    void onChannel(CControl* box);
    void onAll(CControl* stepper);
    void paintPreview(CControl* preview, CCanvas* canvas, CRect r);
    void paintPalette(CControl* palette, CCanvas* canvas, CRect r);
    void onPaletteClick(CControl* palette, int x, int y, int buttons);

    static const int paletteSize = 16;

    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    Color palette[paletteSize];
    CValueBox* redBox = nullptr;
    CValueBox* greenBox = nullptr;
    CValueBox* blueBox = nullptr;
};
