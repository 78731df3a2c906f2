#include "mixer/win/comp_label.h"

#include "engine/comp.h"

CCompLabel::CCompLabel(CWindow* window, CComp* comp) : CLabel(window), comp(comp) {
    // A plain label takes no input; this one answers double clicks.
    enabled = true;
}

void CCompLabel::mouseDown(int x, int y, int buttons) {
    if ((buttons & 9) == 9 && comp) comp->openEditor(1);
}
