/*
 * Puts a label beside a number box and can tie the box to an int variable. Painting copies the
 * variable into the box, and a change in the box is written back.
 */
#include "framework/gui/int_field.h"

#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"

namespace {
const int kBoxWidth = 32;
const int kBoxHeight = 18;
const int kLabelLeft = 8;
const int kLabelRight = 4;
const int kBoxSensitivity = 4;
}  // namespace

// The box's size here is provisional; layout replaces it.
CIntField::CIntField(CWindow* w) : CPanel(w) {
    box = new CValueBox(w);
    box->setBounds(labelWidth, 0, kBoxWidth, kBoxHeight);
    box->backgroundMode = -2;
    box->sensitivity = kBoxSensitivity;
    box->onChange = new CDelegate(this, &CIntField::onBoxChange);
    addChild(box);
}

void CIntField::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookValue, 0);
    // With labelWidth 60 the text runs from 8 to 56 after the left edge.
    canvas->drawText(lookValue.textColor, label, makeRect(r.left + kLabelLeft, r.top, r.left + labelWidth - kLabelRight, r.bottom),
                     textLeft | textNoClip);
    // A bound field always shows the variable's current value.
    if (boundValue) box->value = *boundValue;
    CPanel::paint(canvas, r);
}

void CIntField::layout() {
    // The box takes what the label leaves: 40 of a width of 100 with labelWidth 60.
    box->setBounds(labelWidth, 0, width - labelWidth, height);
    CPanel::layout();
}

void CIntField::onBoxChange(CControl* sender) {
    // The variable is not owned and must outlive the field. Unbound, the value stays in the box.
    if (boundValue) *boundValue = box->value;
}
