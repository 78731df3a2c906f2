/*
 * Lets the user mix a colour from red, green and blue fields, shift all three together, or pick
 * one from a palette. The members red, green and blue hold the current colour, and the preview is
 * painted from them. Edits in a field reach them through onChannel, the stepper through onAll, and
 * palette clicks through setColor, which also updates the fields. Each path ends in a repaint so
 * that the preview follows.
 */
#include "framework/gui/color_dialog.h"

#include "framework/gui/canvas.h"
#include "framework/gui/button.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/divider.h"
#include "framework/gui/value_box.h"

namespace {

const Color kPalette[CColorDialog::paletteSize] = {
    rgbColor(0, 0, 0),     rgbColor(128, 0, 0),   rgbColor(255, 0, 0),     rgbColor(255, 128, 0),
    rgbColor(255, 255, 0), rgbColor(0, 128, 0),   rgbColor(0, 255, 0),     rgbColor(0, 128, 128),
    rgbColor(0, 255, 128), rgbColor(0, 255, 255), rgbColor(0, 0, 128),     rgbColor(0, 0, 255),
    rgbColor(0, 128, 255), rgbColor(0, 255, 255), rgbColor(128, 255, 255), rgbColor(255, 255, 255),
};

const int kDialogWidth = 296;
const int kLabelX = 16, kFieldX = 64, kRowHeight = 28, kFirstRowY = 16;
const int kLabelWidth = 48, kLabelHeight = 16, kFieldWidth = 48, kFieldHeight = 18;
const int kPreviewX = 144, kPreviewY = 16, kPreviewWidth = 128, kPreviewHeight = 76;
const int kPaletteX = 16, kPaletteY = 128, kPaletteWidth = 256, kPaletteHeight = 64;
// A cell is a 20 pixel square with a 6 pixel margin on each side, which makes the 32 pixel pitch;
// eight of them fill the palette's width of 256.
const int kCellPitch = 32, kCellSize = 20, kCellInset = 6, kCellsPerRow = 8;
const int kPreviewInset = 4;
const int kButtonsY = 208, kButtonGap = 8;
const int kAllStep = 4;
const int kChannelMax = 255;

void addLabel(CColorDialog* d, const char* text, int y) {
    CLabel* label = new CLabel(d);
    label->alignment = textLeft;
    label->caption = text;
    label->name = text;
    label->setBounds(kLabelX, y, kLabelWidth, kLabelHeight);
    d->addChild(label);
}

CValueBox* addChannelField(CColorDialog* d, const char* text, int tag, int y) {
    addLabel(d, text, y);
    CValueBox* box = new CValueBox(d);
    box->name = text;
    // The tag tells onChannel which colour member this box edits: 0 red, 1 green, 2 blue.
    box->tag = tag;
    box->minValue = 0;
    box->maxValue = kChannelMax;
    box->sensitivity = 1;
    box->tabStop = true;
    box->setBounds(kFieldX, y, kFieldWidth, kFieldHeight);
    box->onChange = new CDelegate(d, &CColorDialog::onChannel);
    d->addChild(box);
    return box;
}

// Stores the number directly instead of calling setValue as onAll does, so nothing here limits it
// to the box's range.
void showValue(CValueBox* box, int v) {
    box->value = v;
    box->repaint();
}

}  // namespace

CColorDialog::CColorDialog(CWindow* owner, CStr title) : CDialog(owner, title, windowCaption | windowCentre) {
    controlsFirst = true;
    redBox = addChannelField(this, "Red", 0, kFirstRowY);
    greenBox = addChannelField(this, "Green", 1, kFirstRowY + kRowHeight);
    blueBox = addChannelField(this, "Blue", 2, kFirstRowY + 2 * kRowHeight);
    int allY = kFirstRowY + 3 * kRowHeight;
    addLabel(this, "All", allY);
    CStepper* all = new CStepper(this);
    all->name = "All";
    all->setBounds(kFieldX, allY, kFieldWidth, kFieldHeight);
    all->onChange = new CDelegate(this, &CColorDialog::onAll);
    addChild(all);

    CControl* preview = new CControl(this);
    preview->name = "preview";
    preview->setBounds(kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight);
    preview->onPaint = new CPaintDelegate(this, &CColorDialog::paintPreview);
    addChild(preview);
    CControl* cells = new CControl(this);
    cells->name = "palette";
    cells->setBounds(kPaletteX, kPaletteY, kPaletteWidth, kPaletteHeight);
    cells->onPaint = new CPaintDelegate(this, &CColorDialog::paintPalette);
    cells->onMouseDown = new CMouseDelegate(this, &CColorDialog::onPaletteClick);
    addChild(cells);

    // Placed by the width of the new dialog, before its final size: where
    // the input dialog has its buttons.
    addDialogButton(this, textOk, resultOk, width / 2 - kFieldWidth - kButtonGap / 2, kButtonsY);
    addDialogButton(this, textCancel, resultCancel, width / 2 + kButtonGap / 2, kButtonsY);

    // Painting and clicking both read this copy, so the two agree even if an entry is changed.
    for (int i = 0; i < paletteSize; ++i) palette[i] = kPalette[i];
    // Must come after the three boxes are created, since setColor writes to them.
    setColor(128, 128, 128);
    // The height adds caption, frames and gaps to the bottom of the button row, because setSize
    // takes the outer size while the controls are placed inside it.
    setSize(kDialogWidth, kButtonsY + buttonHeight + kButtonGap + captionHeight + 2 * frameWidth + kButtonGap);
}

void CColorDialog::setColor(int r, int g, int b) {
    red = r;
    green = g;
    blue = b;
    showValue(redBox, r);
    showValue(greenBox, g);
    showValue(blueBox, b);
}

void CColorDialog::onChannel(CControl* sender) {
    int v = static_cast<CValueBox*>(sender)->value;
    switch (sender->tag) {
        case 0: red = v; break;
        case 1: green = v; break;
        case 2: blue = v; break;
        default: break;
    }
    repaint();
}

void CColorDialog::onAll(CControl* sender) {
    // Each unit of the stepper's step moves the channels by 4.
    int d = kAllStep * static_cast<CStepper*>(sender)->step;
    // Each channel is clamped by itself, so differences between them can shrink at the ends: 250,
    // 100, 0 raised by 8 becomes 255, 108, 8, and lowering it again gives 247, 100, 0.
    red = clampInt(red + d, 0, kChannelMax);
    green = clampInt(green + d, 0, kChannelMax);
    blue = clampInt(blue + d, 0, kChannelMax);
    // The targets are copied before any box is touched, so each box gets the value computed here
    // even if setting an earlier one changes the members.
    int r = red, g = green, b = blue;
    redBox->setValue(r);
    greenBox->setValue(g);
    blueBox->setValue(b);
    repaint();
}

void CColorDialog::paintPreview(CControl*, CCanvas* canvas, CRect r) {
    drawRoundFrame(canvas, lookValue.fillColor, r);
    canvas->fillRect(rgbColor(red, green, blue),
                     makeRect(r.left + kPreviewInset, r.top + kPreviewInset, r.right - kPreviewInset,
                              r.bottom - kPreviewInset));
}

void CColorDialog::paintPalette(CControl*, CCanvas* canvas, CRect r) {
    drawRoundFrame(canvas, lookValue.fillColor, r);
    for (int i = 0; i < paletteSize; ++i) {
        // Entries run left to right, then down: entry 10 is column 2 of row 1, so its square
        // starts at 6 + 64 = 70 across and 6 + 32 = 38 down.
        int cx = r.left + kCellInset + kCellPitch * (i % kCellsPerRow);
        int cy = r.top + kCellInset + kCellPitch * (i / kCellsPerRow);
        canvas->fillRect(palette[i], makeRect(cx, cy, cx + kCellSize, cy + kCellSize));
    }
}

void CColorDialog::onPaletteClick(CControl*, int px, int py, int) {
    // The margin around a square belongs to it.
    int column = px / kCellPitch, row = py / kCellPitch;
    // The negative tests are needed because division rounds towards zero: x = -5 would give column
    // 0. A click at 70, 38 gives column 2, row 1, and so entry 10.
    if (px < 0 || py < 0 || column >= kCellsPerRow || row >= paletteSize / kCellsPerRow) return;
    int r, g, b;
    splitColor(palette[row * kCellsPerRow + column], &r, &g, &b);
    setColor(r, g, b);
    repaint();
}
