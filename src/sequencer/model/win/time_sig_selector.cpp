/*
 * Lets the user pick a time signature from two drop-down fields with a slash painted between them.
 * The fields' selected indexes are the only state: show turns a signature into indexes, and
 * numerator and denominator turn them back, giving 0 when nothing is selected.
 */
#include "sequencer/model/time_sig_selector.h"

#include "framework/base/str_list.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"

namespace {
// The order matters: an index here is also the item's index in the denominator list.
const int32_t kDenominators[6] = {1, 2, 4, 8, 16, 32};

// A drop-down field of 20 pixels: an arrow square of the field's height
// would cover the number, so the arrow stands in a narrow column at the
// right. A press anywhere on the field opens the list.
class CTimeSigField : public CComboBox {
public:
    explicit CTimeSigField(CWindow* w) : CComboBox(w) { mode = comboDropDown; }
    void paint(CCanvas* canvas, CRect r) override {
        CLookElement* e = element ? element : &lookDropDown;
        paintFrame(canvas, r);
        // The text rectangle ends at this column, which keeps the number clear of the arrow.
        const int32_t column = r.right - kTimeSigArrowColumn;
        canvas->drawText(textColour >= 0 ? textColour : e->textColor, selectedText(),
                         makeRect(r.left, r.top, column, r.bottom), alignment);
        drawArrow(canvas, e->symbolColor, makeRect(column - 1, r.top + 1, r.right, r.bottom - 1), arrowDown, 2);
    }
};

CComboBox* makeField(CTimeSigSelector* owner, int x, int width, int height) {
    CComboBox* c = new CTimeSigField(owner->window);
    c->setBounds(x, 0, width, height);
    c->hint = "Time Signature";
    c->visibleRows = 16;
    owner->addChild(c);
    return c;
}
}  // namespace

CTimeSigSelector::CTimeSigSelector(CPanel* parent, int32_t width, int32_t height, int32_t numerator,
                                   int32_t denominator)
    : CPanel(parent->window) {
    setBounds(0, 0, width, height);
    parent->addChild(this);
    numeratorField = makeField(this, 0, width / 2, height);
    // Takes the remainder, so an odd width leaves no gap: 41 splits into 20 and 21.
    denominatorField = makeField(this, width / 2, width - width / 2, height);
    for (int i = 1; i <= 16; i++) numeratorField->addItem(intToStr(i));
    for (int32_t d : kDenominators) denominatorField->addItem(intToStr(d));
    show(numerator, denominator);
}

// 6/8 selects items 5 and 3. A numerator outside 1 to 16, or a denominator not in the table,
// leaves its field without a selection.
void CTimeSigSelector::show(int32_t num, int32_t den) {
    numeratorField->selected = num >= 1 && num <= 16 ? num - 1 : -1;
    denominatorField->selected = -1;
    for (int i = 0; i < 6; i++) {
        if (kDenominators[i] == den) denominatorField->selected = i;
    }
    repaint();
}

int32_t CTimeSigSelector::numerator() const {
    int32_t s = numeratorField->selected;
    return s >= 0 && s < 16 ? s + 1 : 0;
}

int32_t CTimeSigSelector::denominator() const {
    int32_t s = denominatorField->selected;
    return s >= 0 && s < 6 ? kDenominators[s] : 0;
}

void CTimeSigSelector::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
    // The fields are painted before the slash, which crosses the edge between them and would
    // otherwise be covered.
    paintChildren(canvas, r, canvas->originX, canvas->originY);
    canvas->setPenColor(lookPanel.symbolColor);
    int mid = r.left + r.width() / 2;
    canvas->line(mid + 1, r.top + 3, mid - 3, r.bottom - 3);
}
