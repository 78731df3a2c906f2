#include "framework/gui/float_box.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"

namespace {

double powerOfTen(int n) { return std::pow(10.0, n); }

}  // namespace

CStr CFloatBox::valueText() {
    char format[16];
    snprintf(format, sizeof format, "%%0.%df", clampInt(decimals, 0, 9));
    char out[64];
    snprintf(out, sizeof out, format, value / powerOfTen(decimals));
    return out;
}

int CFloatBox::parsedValue() const {
    double x = atof(text.text()) * powerOfTen(decimals);
    double v = std::floor(x + 0.5);
    // Far outside the int range the clamp to the box's bounds follows anyway.
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

void CFloatBox::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookValue, 0);
    Color c = valueColour >= 0 ? valueColour : lookValue.textColor;
    canvas->drawText(c, valueText() + " Hz", r, 0);
}

bool CFloatBox::keyDown(int key, int modifiers) {
    if (key != keyReturn) return CValueBox::keyDown(key, modifiers);
    setValue(parsedValue());
    // Leaving the field then reports no further change.
    undoText = text;
    if (window) window->setFocusedChild(nullptr);
    return true;
}

void CFloatBox::focus(bool gained) {
    if (gained) {
        text = valueText();
    } else {
        // Leaving reads the text like Return, which already reported a change.
        setValue(parsedValue());
        undoText = text;
    }
    CEdit::focus(gained);
}
