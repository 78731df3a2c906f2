#pragma once
// A value box for decimal values shown in hertz: the integer value holds
// the decimal value times 10 to the power decimals (1250 with 2 decimals
// stands for 12.50).

#include "framework/gui/value_box.h"

class CFloatBox : public CValueBox {
public:
    explicit CFloatBox(CWindow* window) : CValueBox(window) {}

    void paint(CCanvas* canvas, CRect r) override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;
    CStr valueText() override;

    int32_t decimals = 2;

protected:
    // The editing text as a value; text that is no number reads as 0.
    int parsedValue() const;
};
