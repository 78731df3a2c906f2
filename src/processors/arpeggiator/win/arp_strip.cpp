/*
 * Builds the object bar's two small arpeggiator panels and connects their controls to the
 * component. Each constructor makes its child controls on the owner window, points their delegates
 * at the panel's own handlers and joins the parent if one is given. The handlers act on the
 * component directly through setMode, setPower or openEditor and record no undo step here.
 * Painting runs the other way: each panel draws its background first and then its children over
 * it.
 */
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/win/power_button.h"

namespace {

// The callers write ::openButton because their member of the same name hides this function. They
// still have to set onChange and add the button to a panel.
CButton* openButton(CWindow* w, int x) {
    CButton* b = new CButton(w);
    b->setBounds(x, 0, 18, 18);
    b->caption = "e";
    b->hint = "Open Arpeggiator";
    b->name = "Open Arpeggiator";
    return b;
}

}  // namespace

CArpStripPanel::CArpStripPanel(CPanel* parent, CWindow* owner, CArpeggiator* a) : CPanel(owner), arp(a) {
    height = 18;
    indicator = new CPowerButton(owner, arp);
    indicator->setBounds(4, 0, 16, 18);
    indicator->enabled = false;  // shows the power only
    indicator->name = "Power";
    addChild(indicator);
    openButton = ::openButton(owner, 24);
    openButton->onChange = new CDelegate(this, &CArpStripPanel::openClick);
    addChild(openButton);
    modeChooser = new CComboBox(owner);
    // Items go in by ascending mode, so an item's index is its mode number: modeChosen hands the
    // index to setMode unchanged.
    for (int m = 0; m < kArpModes; ++m) modeChooser->addItem(arpModeText(m));
    CArpProgram* p = arp->currentArpProgram();
    modeChooser->selected = p ? p->mode : 0;
    modeChooser->hint = "Arpeggiator mode";
    modeChooser->name = "Mode";
    modeChooser->setBounds(46, 0, 112, 18);
    modeChooser->onChange = new CDelegate(this, &CArpStripPanel::modeChosen);
    modeChooser->onPaint = new CPaintDelegate(this, &CArpStripPanel::paintModeChooser);
    addChild(modeChooser);
    if (parent) parent->addChild(this);
}

void CArpStripPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CArpStripPanel::openClick(CControl*) { arp->openEditor(1); }

void CArpStripPanel::modeChosen(CControl*) { arp->setMode(modeChooser->selected); }

void CArpStripPanel::paintModeChooser(CControl* sender, CCanvas* canvas, CRect r) {
    CComboBox* c = static_cast<CComboBox*>(sender);
    drawSkinItem(canvas, r, &lookDropDown, 0);
    const Color text = readableText(&lookDropDown, rgbColor(220, 220, 220));
    // The right 18 pixels are kept for the arrow: in the full 112 pixel width, from left 0, the
    // text runs from 4 to 94 and the arrow from 94 to 112.
    canvas->drawText(text, c->selectedText(), makeRect(r.left + 4, r.top, r.right - 18, r.bottom), textLeft);
    drawArrow(canvas, text, makeRect(r.right - 18, r.top, r.right, r.bottom), arrowDown, 3);
}

CArpSection::CArpSection(CPanel* parent, CWindow* owner, CComp* a) : CPanel(owner), arp(a) {
    height = 18;
    powerButton = new CPowerButton(owner, arp);
    powerButton->setBounds(4, 0, 16, 18);
    powerButton->hint = "Arpeggiator on/off";
    powerButton->name = "Arpeggiator on/off";
    powerButton->tag = 0;
    powerButton->onChange = new CDelegate(this, &CArpSection::powerClick);
    addChild(powerButton);
    openButton = ::openButton(owner, 24);
    openButton->tag = 1;
    openButton->onChange = new CDelegate(this, &CArpSection::openClick);
    addChild(openButton);
    if (parent) parent->addChild(this);
}

void CArpSection::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

// Directly, without the switch-on request: the figure starts with the next key.
void CArpSection::powerClick(CControl*) {
    // A nonzero power counts as on, so a click turns it to 0, and 0 to 1.
    arp->setPower(arp->power ? 0 : 1);
    powerButton->repaint();
}

void CArpSection::openClick(CControl*) { arp->openEditor(1); }
