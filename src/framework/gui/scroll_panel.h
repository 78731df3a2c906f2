#pragma once
// A panel whose scrolled children live in an inner content panel with a
// horizontal and a vertical bar. Owners add the scrolled controls to
// content directly and set the bars' visibility themselves.

#include "framework/gui/control.h"

class CScrollBar;

class CScrollPanel : public CPanel {
public:
    explicit CScrollPanel(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;
    // Only content's children go; the bars and content stay.
    void deleteChildren() override;

    void hbarChanged(CControl* bar);
    void vbarChanged(CControl* bar);

    int32_t contentWidth = 300;  // recomputed by every layout
    int32_t contentHeight = 300;
    CScrollBar* hbar;
    CScrollBar* vbar;
    CPanel* content;
};
