/*
 * Shows and edits the equalizer of one mixer channel. The constructor only stores its inputs;
 * rebuild() creates the controls, either all four bands one under another or a foldable header
 * with the selected band and its curve. Edits go to the channel or the band, and the controls in
 * the caller's refresh list notice changes by polling against the value they last saw. Whatever
 * alters the set of controls, such as folding, another band or another filter type, goes through
 * requestRebuild(), which raises a change on the owner's project.
 */
#include "mixer/win/eq_panel.h"

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/eq_band.h"
#include "engine/eq_curve_panel.h"
#include "engine/panel_glyphs.h"
#include "engine/project.h"
#include "framework/base/list.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "mixer/mixer_page.h"
#include "mixer/strip_values.h"

// The channel's response curve. It watches the channel's change stamp instead of the single bands,
// so an edit that does not move the stamp leaves the old curve standing.
class CEqCurveView : public CEqCurvePanel {
public:
    CEqCurveView(CPanel* parent, CChannel* channel) : CEqCurvePanel(parent), channel(channel) {
        lastStamp = channel ? channel->changeTime : 0;
    }
    bool pollChanged() override {
        if (!channel || channel->changeTime == lastStamp) return false;
        lastStamp = channel->changeTime;
        return true;
    }
    CChannel* channel;
    uint32_t lastStamp;
};

// The caller places the curve and lists it for polling. Without a channel the bands are linked to
// nothing.
CEqCurveView* newEqCurve(CPanel* parent, CChannel* channel) {
    CEqCurveView* c = new CEqCurveView(parent, channel);
    // Set directly: the panel's own setters repaint the window at once,
    // which a rebuild of many strips cannot afford.
    for (int b = 0; b < CEqCurve::kBands; ++b) c->model->bands[b]->linked = channel ? channel->eq[b] : nullptr;
    c->editable = 0;
    c->secondFlag = 0;
    c->model->grid = 0;
    c->model->background = &lookFX;
    return c;
}

namespace {

// Indexed by the band's type number, which the type chooser also uses as its selected entry: type
// 1 shows "PEQ". The order must stay that of the types.
const char* const kTypeNames[] = {"LSH", "PEQ", "HSH", "LPF", "HPF"};

bool anyBandOn(CChannel* c) {
    for (CEqBand* b : c->eq)
        if (b->power) return true;
    return false;
}

}  // namespace

// Makes no controls: the panel is empty until rebuild() runs. The fold state is a bit in a number
// owned by the caller, so it outlasts this panel; without that number the panel counts as folded.
CEqPanel::CEqPanel(CWindow* window, CChannel* channel, CComp* owner, int32_t* sectionBits, CList* refreshList)
    : CPanel(window), sectionBits(sectionBits), owner(owner), channel(channel), refreshList(refreshList) {
    unfolded = sectionBits && (*sectionBits & sectionEq);
}

void CEqPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFXs, 0);
    CPanel::paint(canvas, r);
}

// The selection lives in the channel, so it survives the panel being rebuilt.
int CEqPanel::selectedBand() const {
    return channel ? channel->selectedEqBand() : 0;
}

// rebuild() deletes the children, and the callers are mostly handlers of those same children, so
// they raise a change instead of calling it. Without an owner or a project nothing happens.
void CEqPanel::requestRebuild() {
    if (owner && owner->project) owner->project->raiseChange(changeStructure);
}

void CEqPanel::toggleFold(CControl*) {
    // Flips the EQ bit alone; the other bits belong to other sections. The unfolded member follows
    // only in rebuild().
    if (sectionBits) *sectionBits ^= sectionEq;
    requestRebuild();
}

void CEqPanel::paintFoldArrow(CControl* sender, CCanvas* canvas, CRect r) {
    drawArrow(canvas, lookFXs.symbolColor, r, unfolded ? 16 : 8, 3);
}

void CEqPanel::paintCaption(CControl* sender, CCanvas* canvas, CRect r) {
    // Folded it lights while a band is on; the wide style's unfolded
    // caption stays plain.
    const bool lit = !unfolded && channel && anyBandOn(channel);
    canvas->drawText(lit ? lookFXsHighlight.textColor : lookFXs.textColor, CStr("EQ"),
                     makeRect(r.left + 4, r.top, r.right, r.bottom), textLeft);
}

// Deletes and remakes all children, so pointers to the old ones in the refresh list must be gone
// before it runs. Except in the full style it also sets the panel's height: 20 when folded or
// without a channel, 119 when unfolded.
void CEqPanel::rebuild() {
    deleteChildren();
    unfolded = sectionBits && (*sectionBits & sectionEq);
    if (style == eqStyleFull) {
        // Every band under the last; the builder sizes the panel.
        for (int n = 0; n < 4 && channel; ++n) buildBandSection(n, n * 63);
        layout();
        return;
    }
    int y = 0;
    CButton* arrow = new CButton(window);
    arrow->name = "EQ fold";
    arrow->setBounds(0, y + 2, 16, 16);
    arrow->onPaint = new CPaintDelegate(this, &CEqPanel::paintFoldArrow);
    arrow->onChange = new CDelegate(this, &CEqPanel::toggleFold);
    addChild(arrow);
    // In the narrow unfolded panel the band chooser takes the caption's place. The wide panel has
    // room for both.
    if (!unfolded || !channel || wide) {
        CButton* caption = new CButton(window);
        caption->name = "EQ";
        if (unfolded && channel) {
            caption->setBounds(12, y + 2, 40, 16);
        } else {
            // Folded, the caption takes all the room beside the arrow, so a click anywhere on it
            // unfolds the panel.
            caption->setBounds(12, y + 2, width - 12, 16);
            caption->setAnchors(anchorStretchX, 0, 0);
        }
        caption->onPaint = new CPaintDelegate(this, &CEqPanel::paintCaption);
        caption->onChange = new CDelegate(this, &CEqPanel::toggleFold);
        addChild(caption);
        if (!unfolded || !channel) {
            height = 20;
            layout();
            return;
        }
    }
    // The chooser's width is four cells: 4 x 24 = 96 in the wide panel, 4 x 16 = 64 in the narrow
    // one. Change the two numbers together.
    CEqBandChooser* chooser = new CEqBandChooser(window, this, wide ? 24 : 16);
    chooser->setBounds(16, y + 2, wide ? 96 : 64, 16);
    if (wide) chooser->setAnchors(anchorRight, 3, 0);
    addChild(chooser);
    y += 20;
    buildBandSection(selectedBand(), y);
    // From here y is 20 + 63 = 83: the curve covers 84 to 116, and the panel ends at 119.
    y += 62 + 1;
    // Two pixels short of the panel's right edge.
    CEqCurveView* curve = newEqCurve(this, channel);
    curve->setBounds(1, y + 1, width - 3, 32);
    curve->setAnchors(anchorStretchX, 2, 0);
    if (refreshList) refreshList->add(curve);
    height = y + 32 + 4;
    layout();
}

// Builds one band's controls at the given height. The band number is the one shown to the user,
// counted from 0, and eqEntryOfBand turns it into the index in the channel's eq array. The
// controls carry that index in data, since a handler receives only the control. Needs a channel,
// which rebuild() checks first.
void CEqPanel::buildBandSection(int bandNumber, int y) {
    const int entry = eqEntryOfBand(bandNumber);
    CEqBand* band = channel->eq[entry];
    CEqBandSection* section = new CEqBandSection(window, band->type);
    section->name = "band";
    section->setBounds(0, y, width, 62);
    section->setAnchors(anchorStretchX, 0, 0);
    addChild(section);
    auto poll = [&](CControl* c) {
        if (refreshList) refreshList->add(c);
    };
    CEqPowerButton* power = new CEqPowerButton(window, band);
    power->data = entry;
    power->hint = "EQ on/off";
    power->setBounds(4, 1, 18, 18);
    power->onChange = new CDelegate(this, &CEqPanel::onPower);
    section->addChild(power);
    poll(power);
    // Pass filters have no gain to set. When the type changes, the type chooser's poll asks for a
    // rebuild, which adds or drops this box.
    if (band->type != CEqBand::LowPass && band->type != CEqBand::HighPass) {
        CEqTenthsBox* gain = new CEqTenthsBox(window, channel, entry, false);
        gain->hint = "Gain";
        gain->setBounds(width - 4 - 48, 1, 48, 18);
        gain->setAnchors(anchorRight, 4, 0);
        section->addChild(gain);
        poll(gain);
    }
    CEqFrequencyBox* freq = new CEqFrequencyBox(window, band);
    freq->data = entry;
    freq->hint = "Frequency";
    freq->setBounds(4, 21, width - 8, 18);
    freq->setAnchors(anchorStretchX, 4, 0);
    // Frequency, type, gain and Q report straight to the channel; only the power button goes
    // through the panel, which has more to repaint.
    freq->onChange = new CDelegate(channel, &CChannel::onEqFrequency);
    section->addChild(freq);
    poll(freq);
    CEqTypeChooser* typeChooser = new CEqTypeChooser(window, band, this);
    typeChooser->data = entry;
    typeChooser->hint = "EQ filter type";
    typeChooser->setBounds(4, 41, 40, 18);
    typeChooser->onChange = new CDelegate(channel, &CChannel::onEqType);
    section->addChild(typeChooser);
    poll(typeChooser);
    CEqTenthsBox* q = new CEqTenthsBox(window, channel, entry, true);
    q->hint = "Bandwidth";
    q->setBounds(width - 4 - 32, 41, 32, 18);
    q->setAnchors(anchorRight, 4, 0);
    section->addChild(q);
    poll(q);
}

void CEqPanel::onPower(CControl* sender) {
    if (!channel) return;
    channel->toggleEqBand(sender);
    // The chooser's numbers and the folded caption light with the bands.
    repaint();
}

CEqBandSection::CEqBandSection(CWindow* window, int32_t type) : CPanel(window), type(type) {}

void CEqBandSection::paint(CCanvas* canvas, CRect r) {
    // The background stops one pixel short at either side, while the children are laid out over
    // the full width.
    drawSkinItem(canvas, makeRect(r.left + 1, r.top, r.right - 1, r.bottom), &lookFX, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

CEqBandChooser::CEqBandChooser(CWindow* window, CEqPanel* panel, int cellWidth)
    : CControl(window), panel(panel), cellWidth(cellWidth) {
    name = "bands";
}

// The colour tells whether a band is on, the frame which one is selected; the two are independent.
// Cells run in the order shown to the user, so each is translated to its entry in the channel.
void CEqBandChooser::paint(CCanvas* canvas, CRect r) {
    const int selected = panel->selectedBand();
    for (int n = 0; n < 4; ++n) {
        const CRect cell = makeRect(r.left + n * cellWidth, r.top, r.left + (n + 1) * cellWidth, r.bottom);
        const bool on = panel->channel && panel->channel->eq[eqEntryOfBand(n)]->power;
        canvas->drawText(on ? lookFXsHighlight.textColor : lookFXs.textColor, intToStr(n + 1), cell, 0);
        if (n == selected) drawRoundFrame(canvas, lookFXs.textColor, cell);
    }
}

void CEqBandChooser::mouseUp(int x, int y, int buttons) {
    // The width test also guards the division below.
    if (!panel->channel || cellWidth <= 0) return;
    // With cells of 16 pixels, a release at x = 35 gives 2, the third band.
    const int n = x / cellWidth;
    panel->channel->selectEqBand(n);
    panel->requestRebuild();
}

CEqPowerButton::CEqPowerButton(CWindow* window, CEqBand* band) : CButton(window), band(band) {
    name = "power";
    lastState = band ? band->power : 0;
}

// Draws the state last polled, not the band's own, so a switched band shows here after the next
// pollChanged().
void CEqPowerButton::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFX, 0);
    drawPowerGlyph(canvas, lastState ? lookFXsHighlight.textColor : lookFX.textColor, r);
}

bool CEqPowerButton::pollChanged() {
    if (!band || band->power == lastState) return false;
    lastState = band->power;
    return true;
}

// The box counts in whole tenths, while the band holds the real value. Gain runs from -240 to 240,
// that is -24.0 to 24.0 dB, and Q from 1 to 120, that is 0.1 to 12.0. A gain of 3.5 becomes 35.
CEqTenthsBox::CEqTenthsBox(CWindow* window, CChannel* channel, int bandEntry, bool isQ)
    : CValueBox(window), channel(channel), bandEntry(bandEntry), isQ(isQ) {
    name = isQ ? "Q" : "gain";
    data = bandEntry;
    minValue = isQ ? 1 : -240;
    maxValue = isQ ? 120 : 240;
    sensitivity = isQ ? 2 : 1;
    if (!isQ) suffix = "dB";
    lastSeen = bandValue();
    value = roundToInt(lastSeen * 10.0);
    onChange = new CDelegate(channel, isQ ? &CChannel::onEqQ : &CChannel::onEqGain);
}

float CEqTenthsBox::bandValue() const {
    const CEqBand* b = channel ? channel->eq[bandEntry] : nullptr;
    return b ? (isQ ? b->q : b->gain) : 0.0f;
}

void CEqTenthsBox::paint(CCanvas* canvas, CRect r) {
    // While the box is being typed in, the base class draws it.
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookFX, 0);
    canvas->drawText(lookFX.textColor, tenthsText(value) + suffix, makeRect(r.left, r.top, r.right - 4, r.bottom),
                     textRight);
}

void CEqTenthsBox::focus(bool gained) {
    CValueBox::focus(gained);
    // Set after the base class has taken the focus, so that the edited text starts as the decimal
    // form and not as the count of tenths.
    if (gained) text = tenthsText(value);
}

bool CEqTenthsBox::keyDown(int key, int modifiers) {
    if (key != keyReturn) return CValueBox::keyDown(key, modifiers);
    float v = 0.0f;
    CEqBand* band = channel ? channel->eq[bandEntry] : nullptr;
    // The limits are passed in tenths, as the box holds them. Text that is not accepted leaves the
    // band alone, and the box goes back to its former value.
    if (band && eqTenthsFromText(text.text(), minValue, maxValue, &v)) {
        // Typed values go to the band itself: not reported, the project not
        // marked. The channel's stamp moves all the same, or the curve would
        // go on drawing the old value.
        if (isQ)
            band->setQ(v);
        else
            band->setGain(v);
        channel->touch();
    }
    // Leaving the box must not read the text again; the next poll shows
    // what the band holds.
    text = valueText();
    giveUpFocus();
    return true;
}

// Compares the unrounded value. A gain moving from 3.50 to 3.54 is reported once although the box
// still shows 35 tenths, and rounding cannot cause a report on every poll.
bool CEqTenthsBox::pollChanged() {
    const float v = bandValue();
    if (v == lastSeen) return false;
    lastSeen = v;
    value = roundToInt(v * 10.0);
    return true;
}

CEqFrequencyBox::CEqFrequencyBox(CWindow* window, CEqBand* band) : CValueBox(window), band(band) {
    name = "frequency";
    minValue = 20;
    maxValue = 20000;
    lastSeen = band ? band->frequency : 0.0f;
    value = roundToInt(lastSeen);
    // The step depends on the frequency, so it is worked out again wherever the value changes:
    // here, in pollChanged() and in changed().
    step = frequencyStep(value);
}

void CEqFrequencyBox::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookFX, 0);
    canvas->drawText(lookFX.textColor, intToStr(value) + CStr(" Hz"), makeRect(r.left, r.top, r.right - 4, r.bottom),
                     textRight);
}

bool CEqFrequencyBox::pollChanged() {
    if (!band || band->frequency == lastSeen) return false;
    lastSeen = band->frequency;
    value = roundToInt(lastSeen);
    step = frequencyStep(value);
    return true;
}

void CEqFrequencyBox::changed() {
    // Renewed before the base class handles the change, so the step already fits the new value.
    step = frequencyStep(value);
    CValueBox::changed();
}

CEqTypeChooser::CEqTypeChooser(CWindow* window, CEqBand* band, CEqPanel* panel)
    : CComboBox(window), band(band), panel(panel) {
    name = "type";
    for (const char* t : kTypeNames) addItem(CStr(t));
    lastType = band ? band->type : 0;
    // The type number is used directly as the list index, which relies on the order of kTypeNames.
    selected = lastType;
}

void CEqTypeChooser::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFX, 0);
    canvas->drawText(lookFX.textColor, selectedText(), makeRect(r.left + 4, r.top, r.right, r.bottom), textLeft);
}

bool CEqTypeChooser::pollChanged() {
    if (!band || band->type == lastType) return false;
    // Stored before the rebuild is requested, so one change of type asks for one rebuild even if
    // this control is polled again first.
    lastType = band->type;
    selected = lastType;
    // With or without a gain box: the panel is built again.
    panel->requestRebuild();
    return true;
}
