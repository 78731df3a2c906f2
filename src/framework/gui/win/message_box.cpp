#include "framework/gui/message_box.h"

#include <vector>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/text_fit.h"

namespace {
const int kMinTextWidth = 160;
const int kTextMargin = 24;
const int kLabelX = 8, kLabelY = 16, kLabelHeight = 16;
const int kButtonsX = 8, kButtonsY = 48, kButtonAdvance = 56;
const int kHeightBelowButtons = 84;
const int kLineHeight = 16;
const int kScreenMargin = 32;  // kept free around a box as large as the screen allows
}  // namespace

CMessageBox::CMessageBox(CWindow* owner, CStr title, CStr text, int buttons)
    : CDialog(owner, title, windowCaption | windowCentre), message(text) {
    // One line, unless the box would be wider than the work area (a long
    // path): then the text wraps onto more lines, and one taller than the
    // screen ends in "...", so the box, its title and its buttons stay on
    // the screen.
    const CRect work = getWorkArea();
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const int maxText = maxInt(kMinTextWidth, workWidth - 2 * frameWidth - kTextMargin);
    const int fixedHeight = buttonHeight + kHeightBelowButtons;
    const int maxLines = maxInt(1, (workHeight - kScreenMargin - fixedHeight) / kLineHeight + 1);
    const std::vector<CStr> lines =
        wrapTextToWidth(text, maxText, [this](const CStr& t) { return canvas->textWidth(t); }, maxLines);
    int widest = 0;
    for (const CStr& line : lines) widest = maxInt(widest, canvas->textWidth(line));
    int w = maxInt(kMinTextWidth, widest) + 2 * frameWidth + kTextMargin;
    std::vector<CLabel*> labels;
    for (size_t i = 0; i < lines.size(); ++i) {
        CLabel* label = new CLabel(this);
        label->alignment = textLeft;
        label->caption = lines[i];
        label->setBounds(kLabelX, kLabelY + static_cast<int>(i) * kLineHeight, 0, kLabelHeight);
        label->setAnchors(anchorStretchX, 0, 0);
        addChild(label);
        labels.push_back(label);
    }
    const int below = (static_cast<int>(lines.size()) - 1) * kLineHeight;
    static const struct {
        int code;
        const char* text;
    } order[] = {{resultOk, textOk}, {resultYes, "Yes"}, {resultNo, "No"}, {resultCancel, textCancel}};
    int bx = kButtonsX;
    for (const auto& b : order) {
        if (!(buttons & b.code)) continue;
        addDialogButton(this, b.text, b.code, bx, kButtonsY + below);
        bx += kButtonAdvance;
    }
    // Four buttons need more than the narrowest box: keep the last one inside.
    if (bx > kButtonsX) w = maxInt(w, bx + 2 * frameWidth);
    for (CLabel* label : labels) label->width = w - 2 * frameWidth - kLabelX;
    setSize(w, fixedHeight + below);
}

int messageBox(CWindow* owner, CStr title, CStr text, int buttons) {
    CMessageBox* box = new CMessageBox(owner, title, text, buttons);
    box->result = resultCancel;
    box->showModal();
    int result = box->result;
    delete box;
    return result;
}
