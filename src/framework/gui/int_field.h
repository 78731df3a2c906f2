#pragma once
// A labelled integer field, optionally bound to a variable that it shows
// at every paint and writes on every change.

#include "framework/gui/value_box.h"

class CIntField : public CPanel {
public:
    explicit CIntField(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;
    void onBoxChange(CControl* sender);

    int32_t labelWidth = 32;
    int32_t* boundValue = nullptr;
    CStr label;
    CValueBox* box;
};
