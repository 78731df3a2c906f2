#pragma once
// The plain panel a window takes as its tool bar, painted with the
// "toolbar" look element.

#include "framework/gui/control.h"

class CToolbar : public CPanel {
public:
    explicit CToolbar(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
};
