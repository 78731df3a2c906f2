#pragma once
// The page-tab control of the main window's second strip: one tab per
// page (page 0 only while the Modular tab shows), each as wide as its
// name + 16 (measured when it is painted and stored in the page), the
// current one highlighted, the drag target marked in red and a hint at
// the right.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/gui/control.h"

class CDocker;

class CPageTabs : public CControl {
public:
    CPageTabs(CWindow* window, CDocker* docker) : CControl(window), docker(docker) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;

    CDocker* docker;
    CStr hint;  // shown at the right while hints are on; "" none
    int32_t dragSource = -1;
    int32_t dragTarget = -1;
};
