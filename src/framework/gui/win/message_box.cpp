#include "framework/gui/message_box.h"

#include "framework/gui/canvas.h"
#include "framework/gui/button.h"

namespace {
const int kMinTextWidth = 160;
const int kTextMargin = 24;
const int kLabelX = 8, kLabelY = 16, kLabelHeight = 16;
const int kButtonsX = 8, kButtonsY = 48, kButtonAdvance = 56;
const int kHeightBelowButtons = 84;
}  // namespace

CMessageBox::CMessageBox(CWindow* owner, CStr title, CStr text, int buttons)
    : CDialog(owner, title, windowCaption | windowCentre) {
    int w = maxInt(kMinTextWidth, canvas->textWidth(text)) + 2 * frameWidth + kTextMargin;
    CLabel* label = new CLabel(this);
    label->alignment = textLeft;
    label->caption = text;
    label->setBounds(kLabelX, kLabelY, 0, kLabelHeight);
    label->setAnchors(anchorStretchX, 0, 0);
    addChild(label);
    static const struct {
        int code;
        const char* text;
    } order[] = {{resultOk, textOk}, {resultYes, "Yes"}, {resultNo, "No"}, {resultCancel, textCancel}};
    int bx = kButtonsX;
    for (const auto& b : order) {
        if (!(buttons & b.code)) continue;
        addDialogButton(this, b.text, b.code, bx, kButtonsY);
        bx += kButtonAdvance;
    }
    // Four buttons need more than the narrowest box: keep the last one inside.
    if (bx > kButtonsX) w = maxInt(w, bx + 2 * frameWidth);
    label->width = w - 2 * frameWidth - kLabelX;
    setSize(w, buttonHeight + kHeightBelowButtons);
}

int messageBox(CWindow* owner, CStr title, CStr text, int buttons) {
    CMessageBox* box = new CMessageBox(owner, title, text, buttons);
    box->result = resultCancel;
    box->showModal();
    int result = box->result;
    delete box;
    return result;
}
