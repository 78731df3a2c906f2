/*
 * Paints three kinds of button and handles the click on the check box. The check box keeps its
 * state in ticked, which mouseUp flips and the next paint shows. The picture button keeps a
 * pointer to its picture, which setImage stores and paint copies from.
 */
#include "export/win/export_controls.h"

#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window_skin.h"

namespace {

constexpr int kBoxSize = 16;
constexpr int kCaptionIndent = 20;

}  // namespace

void CCheckBox::paint(CCanvas* canvas, CRect r) {
    const Color text = textColour == -1 ? windowTextColor() : textColour;
    const CRect box = makeRect(r.left, r.top, r.left + kBoxSize, r.top + kBoxSize);
    drawRoundFrame(canvas, lookButton.frameColor, box);
    if (ticked) drawCheckMark(canvas, text, box);
    canvas->drawText(text, caption, makeRect(r.left + kCaptionIndent, r.top, r.right, r.bottom), textLeft);
}

void CCheckBox::mouseUp(int mx, int my, int buttons) {
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
    // The position counts from the control's own corner, so a box 128 wide takes x from 0 to 127.
    // A release elsewhere, or of another button, leaves the tick alone.
    if (!(buttons & mouseLeft) || mx < 0 || mx >= width || my < 0 || my >= height) {
        repaint();
        return;
    }
    ticked = !ticked;
    repaint();
    // Fired after the flip because the handler reads the new tick, as CExportDialog::onMultiTrack
    // does.
    if (onChange) onChange->fire(this);
}

void CImageButton::setImage(CBitmap* picture) {
    image = picture;
    // A null picture clears the image but keeps the button's present size.
    if (picture) setBounds(x, y, picture->width, picture->height);
}

void CImageButton::paint(CCanvas* canvas, CRect r) {
    const Color text = paintButtonFill(canvas, r);
    canvas->drawText(text, caption, r, 0);
    drawRoundFrame(canvas, lookButton.frameColor, r);
    if (image) canvas->blit(image, r.left, r.top, 0, 0, image->width, image->height);
}

void CLinkLabel::paint(CCanvas* canvas, CRect r) {
    const Color text = windowTextColor();
    canvas->drawText(text, caption, r, textLeft);
    const int w = canvas->textWidth(caption);
    canvas->setPenColor(text);
    canvas->line(r.left, r.bottom - 1, r.left + w, r.bottom - 1);
}
