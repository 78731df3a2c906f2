// The EQ curve editor's drawing and mouse handling.
#include "engine/eq_curve_panel.h"

#include <cmath>

#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"

namespace {

const Color kGrey = rgbColor(128, 128, 128);
const Color kWhite = rgbColor(255, 255, 255);

// The curve in the background element's symbol colour, or its text colour
// where the symbol colour would not show.
Color curveColour(const CLookElement* e) {
    if (!e) return kWhite;
    return e->symbolColor != e->fillColor ? e->symbolColor : e->textColor;
}

}  // namespace

void CEqCurve::draw(CCanvas* canvas, int x0, int y0, int x1, int y1) {
    if (!canvas) return;
    // The model takes the size of the area before the response is computed, because the axis
    // conversions and the response array are used for this same area below.
    setWidth(x1 - x0);
    setHeight(y1 - y0);
    computeResponse();
    if (background) drawSkinItem(canvas, makeRect(x0, y0, x1, y1), background, 0);
    // The band handles are drawn together with the grid, so a panel set to not editable shows the
    // bare curve.
    if (grid) {
        canvas->setPenColor(kGrey);
        const int lines[3] = {100, 1000, 10000};
        const char* labels[3] = {"100", "1000", "10000"};
        for (int k = 0; k < 3; ++k) {
            const int x = x0 + freqToX(lines[k]);
            canvas->line(x, y0, x, y1);
            canvas->drawText(kGrey, CStr(labels[k]), makeRect(x + 3, y1 - 15, x + 33, y1), textLeft | textNoClip);
        }
        for (int db = -18; db <= 18; db += 6) {
            const int y = y0 + gainToY(db);
            canvas->line(x0, y, x1, y);
        }
        for (int b = 0; b < kBands; ++b) {
            const int hx = x0 + freqToX(bands[b]->getFrequency());
            const int hy = y0 + gainToY(bands[b]->getGain());
            // The handle covers 7 by 7 pixels, 3 on each side of the band's point.
            canvas->fillRect(b == selected ? kWhite : kGrey, makeRect(hx - 3, hy - 3, hx + 4, hy + 4));
        }
    }
    canvas->setPenColor(curveColour(background));
    auto yOf = [this, y0](double db) {
        // Far outside the axis the line still ends at the edge of the area.
        if (db > 48.0) db = 48.0;
        if (db < -48.0) db = -48.0;
        // 24 dB take up half the height: with half = 60, +6 dB lies 15 rows above the middle.
        // floor() rounds the same way on both sides of 0 dB, where a plain cast would pull small
        // values of either sign onto the middle row.
        return y0 + half - static_cast<int>(std::floor(db / 24.0 * half));
    };
    for (int i = 1; i < n; ++i) canvas->line(x0 + i - 1, yOf(response[i - 1]), x0 + i, yOf(response[i]));
}

// The panel owns the model, while the child view does the painting and takes the mouse through the
// delegates set here.
CEqCurvePanel::CEqCurvePanel(CPanel* parent)
    : CPanel(parent ? parent->window : nullptr), view(nullptr), model(new CEqCurve), dragged(nullptr), editable(1),
      secondFlag(1) {
    if (parent) {
        setBounds(0, 0, parent->width, parent->height);
        parent->addChild(this);
    }
    view = new CControl(window);
    view->setBounds(0, 0, width, height);
    view->setAnchors(anchorStretch, 0, 0);
    view->onPaint = new CPaintDelegate(this, &CEqCurvePanel::paintCurve);
    view->onMouseDown = new CMouseDelegate(this, &CEqCurvePanel::curveMouseDown);
    view->onMouseMove = new CMouseDelegate(this, &CEqCurvePanel::curveMouseMove);
    view->onMouseUp = new CMouseDelegate(this, &CEqCurvePanel::curveMouseUp);
    addChild(view);
    model->ownerWidget = view;
    model->background = &lookListBox;
    model->grid = 1;
}

CEqCurvePanel::~CEqCurvePanel() { delete model; }

void CEqCurvePanel::paint(CCanvas* canvas, CRect r) {
    // The view has to fill the panel before the children are painted, so a size change that was
    // not laid out yet is caught here.
    if (view->width != width || view->height != height) layout();
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CEqCurvePanel::setEditable(bool on) {
    editable = on ? 1 : 0;
    secondFlag = editable;
    model->grid = editable;
    // Ends a drag in progress, which could otherwise carry on once editing is switched back on
    // with the button still held.
    dragged = nullptr;
    repaint();
}

void CEqCurvePanel::linkBands(CEqBand* const* eq) {
    // eq must point to kBands entries, or be null to unlink every band.
    for (int b = 0; b < CEqCurve::kBands; ++b) model->bands[b]->linked = eq ? eq[b] : nullptr;
    repaint();
}

void CEqCurvePanel::paintCurve(CControl* sender, CCanvas* canvas, CRect r) {
    model->draw(canvas, r.left, r.top, r.right, r.bottom);
}

void CEqCurvePanel::curveMouseDown(CControl* sender, int x, int y, int buttons) {
    if (!editable) return;
    // The band found at the press stays the dragged one until the button is released, even when
    // the pointer leaves its handle.
    dragged = model->hitTest(x, y);
    view->repaint();
}

void CEqCurvePanel::curveMouseMove(CControl* sender, int x, int y, int buttons) {
    if (!editable || !dragged || !(buttons & 1)) return;
    // Bit 32 of buttons selects what vertical movement edits: Q when it is set, otherwise gain,
    // and then horizontal movement sets the frequency too.
    if (buttons & 32) {
        dragged->setQ(model->yToQ(y));
    } else {
        dragged->setGain(model->yToGain(y));
        // Columns from n on have no computed frequency, so there the band keeps its last one while
        // the gain still follows the mouse.
        if (x < model->n) dragged->setFrequency(model->frequencyAt(x));
    }
    view->repaint();
}

void CEqCurvePanel::curveMouseUp(CControl* sender, int x, int y, int buttons) { dragged = nullptr; }
