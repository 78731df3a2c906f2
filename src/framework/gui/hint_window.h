#pragma once
// The borderless hint window; it also serves as the drag image.

#include "framework/gui/window.h"

class CHintWindow : public CWindow {
public:
    explicit CHintWindow(CWindow* owner);

    // Measures the text again at the next paint.
    void show(bool activate) override;
    void paintText(CControl* sender, CCanvas* canvas, CRect r);

    int32_t textWidth = -1;
    CStr text;
};
