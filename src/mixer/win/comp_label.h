#pragma once
// A label naming a component: a left double click opens its editor.
// Windows build only.

#include "framework/gui/button.h"

class CComp;

class CCompLabel : public CLabel {
public:
    CCompLabel(CWindow* window, CComp* comp);
    void mouseDown(int x, int y, int buttons) override;
    CComp* comp;
};
