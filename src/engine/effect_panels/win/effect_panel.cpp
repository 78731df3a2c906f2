// The effect strips: one row of labelled boxes per built-in effect.
#include "engine/effect_panels/effect_panel.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/bit_crusher.h"
#include "engine/chorus.h"
#include "engine/comp.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/panel_glyphs.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/float_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/value_box.h"
#include "framework/gui/window.h"

namespace {

// Strip geometry in pixels: the labels start at 20, right under the header, and the boxes span 40
// to 58, inside the 64 of an expanded strip.
constexpr int kCollapsedHeight = 20;
constexpr int kExpandedHeight = 64;
constexpr int kColumn = 64;
constexpr int kBoxWidth = 48;
constexpr int kBoxHeight = 18;
constexpr int kLabelY = 20;
constexpr int kBoxY = 40;
// The width buildToFit falls back to for the multiplier and divisor boxes once every gap has
// failed at 48.
constexpr int kNarrowPairBox = 28;

// Halves go up, below zero too: 2.5 gives 3 and -2.5 gives -2. Rounding matters for percentages:
// 0.29 * 100 comes out just under 29, and truncation would show 28.
int rounded(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// A value outside lo..hi is shown at the nearer limit, so a delay time of 6000 reads 5000 in a
// 1..5000 box; the effect keeps its own value until the handler runs. The value goes in before
// onChange is bound, so filling the box cannot reach the handler.
template <typename T>
CValueBox* valueBox(CWindow* w, int lo, int hi, double shown, T* target, void (T::*handler)(CControl*),
                    const char* suffix = "") {
    CValueBox* b = new CValueBox(w);
    b->minValue = lo;
    b->maxValue = hi;
    const int v = rounded(shown);
    b->value = v < lo ? lo : (v > hi ? hi : v);
    b->suffix = suffix;
    b->onChange = new CDelegate(target, handler);
    return b;
}

// Like valueBox, but the integer counts units of the last decimal, and lo and hi are in those
// units too: with one decimal, limits of 1 and 100 mean 0.1 and 10.0.
template <typename T>
CValueBox* floatBox(CWindow* w, int decimals, int lo, int hi, double shown, T* target, void (T::*handler)(CControl*)) {
    CFloatBox* b = new CFloatBox(w);
    b->decimals = decimals;
    b->minValue = lo;
    b->maxValue = hi;
    const int v = rounded(shown);
    b->value = v < lo ? lo : (v > hi ? hi : v);
    b->onChange = new CDelegate(target, handler);
    return b;
}

// An index outside the items selects the first one. The caller binds onChange afterwards, since
// some lists report to the effect and others to the strip.
CComboBox* listBox(CWindow* w, std::initializer_list<const char*> items, int selected) {
    CComboBox* c = new CComboBox(w);
    for (const char* item : items) c->addItem(CStr(item));
    const int n = static_cast<int>(items.size());
    c->selected = selected >= 0 && selected < n ? selected : 0;
    return c;
}

// One painter for all strips; null means the built-in glyphs.
std::atomic<EffectButtonPainter> buttonPainter{nullptr};

}  // namespace

void setEffectButtonPainter(EffectButtonPainter painter) { buttonPainter.store(painter); }

// The button background is drawn for any tag, so a button with an unknown tag still shows, only
// without a glyph.
void paintEffectPanelGlyph(CControl* button, CCanvas* canvas, CRect r) {
    if (!button) return;
    drawSkinItem(canvas, r, &lookButton, 0);
    if (button->tag == effectButtonArrow) {
        // A parent that is not an effect strip gives null here, and the arrow then points right as
        // if collapsed.
        const CEffectPanel* panel = dynamic_cast<CEffectPanel*>(button->parent);
        const bool expanded = panel && panel->isExpanded();
        drawArrow(canvas, toolbarSymbol(), r, expanded ? arrowDown : arrowRight, 3);
    } else if (button->tag == effectButtonPower) {
        // A button of another class, or one without an effect, paints in the off colour.
        const CEffectButton* b = dynamic_cast<CEffectButton*>(button);
        const bool on = b && b->effect && b->effect->enabled == 1;
        drawPowerGlyph(canvas, on ? powerOnColour() : powerOffColour(), r);
    }
}

// Starts as an empty strip of collapsed height; the controls appear only with build or buildToFit.
// Both pointers are borrowed: the effect has to outlive the controls bound to it. A null owner
// just means that no rebuild is asked for.
CEffectPanel::CEffectPanel(CWindow* w, CDsp* e, std::atomic<int32_t>* owner)
    : CPanel(w), effect(e), ownerFlags(owner), nextX(0) {
    height = kCollapsedHeight;
}

void CEffectPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, element ? element : &lookPanel, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

// Changes only bit 0 of the flags. Height and boxes stay as they are until the next build or
// buildToFit.
void CEffectPanel::setExpanded(bool on) {
    if (on)
        flags |= 1;
    else
        flags &= ~1;
}

void CEffectPanel::paintButton(CControl* button, CCanvas* canvas, CRect r) {
    // Loaded once, so the pointer tested is the one called even if a host swaps the painter in
    // between.
    if (EffectButtonPainter p = buttonPainter.load())
        p(button, canvas, r);
    else
        paintEffectPanelGlyph(button, canvas, r);
}

void CEffectPanel::onDelaySyncToggle(CControl* sender) {
    // The type tag is what makes the downcast below valid, as in onChannelChange.
    if (!effect || effect->type != effectDelay) return;
    // Index 1 is "Beat" in the list build makes; any other index means milliseconds.
    static_cast<CDelay*>(effect)->setSync(static_cast<CComboBox*>(sender)->selected == 1 ? 1 : 0);
    // Or-ed in, so flags already waiting for the owner are kept.
    if (ownerFlags) ownerFlags->fetch_or(changeEditorPage);
}

void CEffectPanel::onChannelChange(CControl* sender) {
    if (!effect || effect->type != effectGuitarAmp) return;
    const int c = static_cast<CComboBox*>(sender)->selected;
    // An index outside the channels falls back to 0, the clean channel.
    static_cast<CGuitarAmp*>(effect)->setChannel(c >= 0 && c < CGuitarAmp::kChannels ? c : 0);
    if (ownerFlags) ownerFlags->fetch_or(changeRepaint);
}

// Places a label and, below it, its box at nextX, then moves nextX on to the next column. With
// columnGap at -1 the step is the columnWidth passed in; in a fitted row that argument is replaced
// by the measured width plus the gap.
CControl* CEffectPanel::addColumn(const char* label, CControl* box, int boxWidth, int columnWidth, bool fit) {
    int labelWidth = kColumn;
    if (columnGap >= 0 && fit) {
        // A fitted column is as wide as its box or its label, whichever is
        // wider, then the gap: no label is cut and none runs into the next.
        CCanvas* c = window ? window->canvas : nullptr;
        // Without a canvas to measure on, each character counts as 6 pixels: "Feedback" gives 6 *
        // 8 + 4 = 52, wider than its 48-pixel box, so with a gap of 4 the next column starts 56
        // further on.
        const int text = (c ? c->textWidth(label) : 6 * static_cast<int>(strlen(label))) + 4;
        labelWidth = text > boxWidth ? text : boxWidth;
        columnWidth = labelWidth + columnGap;
    }
    CLabel* l = new CLabel(window);
    l->caption = label;
    l->name = label;
    l->setBounds(nextX, kLabelY, labelWidth, kBoxHeight);
    addChild(l);
    if (box) {
        box->setBounds(nextX, kBoxY, boxWidth, kBoxHeight);
        box->name = label;
        addChild(box);
    }
    nextX += columnWidth;
    return box;
}

// Starts from nothing each time: the old controls go, and the new boxes take their values from the
// effect as it is now. A value changed elsewhere therefore shows only after another build. Because
// it deletes the children, it must not run from one of their handlers.
void CEffectPanel::build() {
    deleteChildren();
    height = isExpanded() ? kExpandedHeight : kCollapsedHeight;
    if (!effect) return;
    CEffectButton* power = new CEffectButton(window, effect, 0);
    power->caption = "Power";
    power->tag = effectButtonPower;
    power->name = "Power";
    power->setBounds(4, 1, 18, 18);
    // Painting goes through the strip, which picks the painter, while the click goes straight to
    // the effect. The glyph reads the enabled state as it paints, so a repaint is enough after a
    // click.
    power->onPaint = new CPaintDelegate(this, &CEffectPanel::paintButton);
    power->onChange = new CDelegate(effect, &CDsp::onPowerClick);
    addChild(power);
    CLabel* title = new CLabel(window);
    title->caption = effect->getName();
    title->name = "Name";
    title->setBounds(20, 1, kColumn, kBoxHeight);
    addChild(title);
    if (!isExpanded()) return;

    CWindow* w = window;
    CDsp* e = effect;
    // Each build starts the row over. A collapsed strip returns before this and leaves nextX at
    // its old value.
    nextX = 4;
    // Shared by the reverb, delay, chorus and phaser. The levels are fractions shown as percent,
    // and the handlers scale back: 0.35 shows 35, which returns as 0.35.
    auto dryWet = [&] {
        addColumn("Dry", valueBox(w, 0, 100, e->dry * 100.0, e, &CDsp::onDryChange), kBoxWidth, kColumn);
        addColumn("Wet", valueBox(w, 0, 100, e->wet * 100.0, e, &CDsp::onWetChange), kBoxWidth, kColumn);
    };
    // The type tag decides each downcast. The factor a box is shown with has to be the inverse of
    // the one in its handler: the chorus rate is multiplied by 10 here and by 0.1 in onRateChange.
    switch (effect->type) {
    case effectReverb: {
        CReverb* r = static_cast<CReverb*>(e);
        dryWet();
        addColumn("Pre-delay", valueBox(w, 0, 250, r->getPreDelay(), r, &CReverb::onPreDelayChange), kBoxWidth,
                  kColumn);
        // Values up to "10000 ms" need more room, hence a box of 64 in a column of 72.
        CValueBox* size = valueBox(w, 1000, 10000, r->getSize(), r, &CReverb::onSizeChange, " ms");
        size->step = 100;
        addColumn("Size", size, 64, 72);
        break;
    }
    case effectDelay: {
        CDelay* d = static_cast<CDelay*>(e);
        dryWet();
        addColumn("Feedback", valueBox(w, 0, 100, d->getFeedback() * 100.0, d, &CDelay::onFeedbackChange),
                  kBoxWidth, kColumn);
        CComboBox* time = listBox(w, {"MS", "Beat"}, d->getSync() ? 1 : 0);
        // Bound to the strip rather than the delay, because switching the mode also changes which
        // boxes exist.
        time->onChange = new CDelegate(this, &CEffectPanel::onDelaySyncToggle);
        addColumn("Time", time, kBoxWidth, kColumn);
        if (!d->getSync()) {
            addColumn("Left", valueBox(w, 1, 5000, d->getDelayTimeLeft(), d, &CDelay::onTimeLeftChange), kBoxWidth,
                      kColumn);
            addColumn("Right", valueBox(w, 1, 5000, d->getDelayTimeRight(), d, &CDelay::onTimeRightChange),
                      kBoxWidth, kColumn);
        } else {
            // Multiplier and divisor of a quarter note a side: the divisor
            // in the column after its multiplier's.
            typedef void (CDelay::*Handler)(CControl*);
            const struct {
                const char* label;
                const char* divName;
                int mul, div;
                Handler onMul, onDiv;
            } sides[] = {{"Left", "Left div", d->getMulLeft(), d->getDivLeft(), &CDelay::onMulLeftChange,
                          &CDelay::onDivLeftChange},
                         {"Right", "Right div", d->getMulRight(), d->getDivRight(), &CDelay::onMulRightChange,
                          &CDelay::onDivRightChange}};
            // The side's label stands over the multiplier only. The divisor is placed by hand
            // without one, and gets its own name to tell it from the multiplier's box.
            for (const auto& side : sides) {
                addColumn(side.label, valueBox(w, 1, 32, side.mul, d, side.onMul), pairBoxWidth, kColumn);
                CValueBox* div = valueBox(w, 1, 32, side.div, d, side.onDiv);
                div->name = side.divName;
                div->setBounds(nextX, kBoxY, pairBoxWidth, kBoxHeight);
                addChild(div);
                // Does for the divisor what addColumn does for its own boxes: a fitted row steps
                // by box and gap, 28 + 2 = 30 at the tightest, a natural one by 64.
                nextX += columnGap >= 0 ? pairBoxWidth + columnGap : kColumn;
            }
        }
        addColumn("Cross", valueBox(w, 0, 100, d->getCross() * 100.0, d, &CDelay::onCrossChange), kBoxWidth,
                  kColumn);
        break;
    }
    case effectChorus: {
        CChorus* c = static_cast<CChorus*>(e);
        dryWet();
        addColumn("Delay", valueBox(w, 1, 300, c->getDelay(), c, &CChorus::onDelayChange, " ms"), kBoxWidth,
                  kColumn);
        addColumn("Depth", valueBox(w, 0, 100, c->getDepth() * 100.0, c, &CChorus::onDepthChange), kBoxWidth,
                  kColumn);
        // Tenths of a hertz: one decimal shows the rate itself.
        addColumn("Rate", floatBox(w, 1, 1, 100, c->getFrequency() * 10.0, c, &CChorus::onRateChange), kBoxWidth,
                  kColumn);
        addColumn("Phase", valueBox(w, 0, 180, c->getPhase(), c, &CChorus::onPhaseChange), kBoxWidth, kColumn);
        addColumn("Feedback", valueBox(w, -100, 100, c->getFeedback() * 100.0, c, &CChorus::onFeedbackChange),
                  kBoxWidth, kColumn);
        break;
    }
    case effectPhaser: {
        CPhaser* p = static_cast<CPhaser*>(e);
        dryWet();
        // Hundredths with two decimals: a frequency of 0.5 becomes 50 and reads 0.50, within
        // limits of 0.01 to 10.00.
        addColumn("Rate", floatBox(w, 2, 1, 1000, p->getFrequency() * 100.0, p, &CPhaser::onRateChange), kBoxWidth,
                  kColumn);
        addColumn("Feedback", valueBox(w, -100, 100, p->getFeedback() * 100.0, p, &CPhaser::onFeedbackChange),
                  kBoxWidth, kColumn);
        addColumn("Phase", valueBox(w, 0, 180, p->getPhase(), p, &CPhaser::onPhaseChange), kBoxWidth, kColumn);
        addColumn("Low", valueBox(w, 20, 20000, p->getRangeMin(), p, &CPhaser::onLowChange, " Hz"), kBoxWidth,
                  kColumn);
        addColumn("High", valueBox(w, 20, 20000, p->getRangeMax(), p, &CPhaser::onHighChange, " Hz"), kBoxWidth,
                  kColumn);
        break;
    }
    case effectFilter: {
        CFilter* f = static_cast<CFilter*>(e);
        CComboBox* type = listBox(w, {"Low", "Band", "High"}, f->getType());
        // Goes straight to the filter: its boxes are the same for every type, so no rebuild is
        // needed. The list's order is the type number.
        type->onChange = new CDelegate(f, &CFilter::onTypeChange);
        addColumn("Filter", type, kBoxWidth, kColumn);
        addColumn("Cutoff", valueBox(w, 0, 100, f->getCutoff() * 100.0, f, &CFilter::onCutoffChange), kBoxWidth,
                  kColumn);
        addColumn("Q", valueBox(w, 0, 100, f->getQ() * 100.0, f, &CFilter::onQChange), kBoxWidth, kColumn);
        break;
    }
    case effectCompressor: {
        CCompressor* c = static_cast<CCompressor*>(e);
        addColumn("Threshold", valueBox(w, -100, 0, c->getThreshold(), c, &CCompressor::onThresholdChange, " db"),
                  kBoxWidth, kColumn);
        // The compressor keeps the slope, the box shows its inverse: 0.25 reads 4:1, and 0.04
        // would be 25 but stops at 20. A slope of 0 or less shows 1 instead of dividing by it.
        const double slope = c->getRatio();
        addColumn("Ratio", valueBox(w, 1, 20, slope > 0 ? 1.0 / slope : 1.0, c, &CCompressor::onRatioChange, ":1"),
                  kBoxWidth, kColumn);
        addColumn("Attack", valueBox(w, 1, 500, c->getAttack(), c, &CCompressor::onAttackChange, " ms"),
                  kBoxWidth, kColumn);
        addColumn("Release", valueBox(w, 1, 5000, c->getRelease(), c, &CCompressor::onReleaseChange, " ms"),
                  kBoxWidth, kColumn);
        addColumn("Gain", valueBox(w, -24, 24, c->getGain(), c, &CCompressor::onGainChange, " db"), kBoxWidth,
                  kColumn);
        break;
    }
    case effectBitCrusher: {
        CBitCrusher* b = static_cast<CBitCrusher*>(e);
        addColumn("Bits", valueBox(w, 1, 32, b->getBits(), b, &CBitCrusher::onBitsChange), kBoxWidth, kColumn);
        addColumn("Degrade", valueBox(w, 1, 64, b->getDegrade(), b, &CBitCrusher::onDegradeChange, "x"), kBoxWidth,
                  kColumn);
        break;
    }
    case effectGuitarAmp: {
        CGuitarAmp* a = static_cast<CGuitarAmp*>(e);
        CComboBox* channel = listBox(w, {"Clean", "Crunch", "Dirty"}, a->getChannel());
        channel->onChange = new CDelegate(this, &CEffectPanel::onChannelChange);
        addColumn("Channel", channel, kBoxWidth, kColumn);
        typedef void (CGuitarAmp::*Handler)(CControl*);
        // Names and handlers run in parallel: entry i of both belongs to parameter i of that
        // channel in getModelParam. A new knob needs an entry in each table and a higher count
        // below.
        static const char* const cleanNames[] = {"Bass", "Mid", "Treble", "Volume"};
        static const char* const crunchNames[] = {"Drive", "Bass", "Treble", "Top Cut", "Volume"};
        static const char* const dirtyNames[] = {"Drive", "Bass", "Mid", "Treble", "Presence", "Volume"};
        static const Handler clean[] = {&CGuitarAmp::onCleanParam0, &CGuitarAmp::onCleanParam1,
                                        &CGuitarAmp::onCleanParam2, &CGuitarAmp::onCleanParam3};
        static const Handler crunch[] = {&CGuitarAmp::onCrunchParam0, &CGuitarAmp::onCrunchParam1,
                                         &CGuitarAmp::onCrunchParam2, &CGuitarAmp::onCrunchParam3,
                                         &CGuitarAmp::onCrunchParam4};
        static const Handler dirty[] = {&CGuitarAmp::onDirtyParam0, &CGuitarAmp::onDirtyParam1,
                                        &CGuitarAmp::onDirtyParam2, &CGuitarAmp::onDirtyParam3,
                                        &CGuitarAmp::onDirtyParam4, &CGuitarAmp::onDirtyParam5};
        const int ch = a->getChannel();
        const char* const* names = ch == 1 ? crunchNames : (ch == 2 ? dirtyNames : cleanNames);
        const Handler* handlers = ch == 1 ? crunch : (ch == 2 ? dirty : clean);
        const int count = ch == 1 ? 5 : (ch == 2 ? 6 : 4);
        // An unknown channel shows only the list, set to "Clean", and never reaches getModelParam.
        if (ch < 0 || ch > 2) break;
        for (int i = 0; i < count; ++i)
            addColumn(names[i], valueBox(w, 0, 100, a->getModelParam(ch, i) * 100.0, a, handlers[i]), kBoxWidth,
                      kColumn);
        break;
    }
    // Other types keep the header alone, at the expanded height.
    default:
        break;
    }
}

// Lays the row out for real at each setting, widest first, and stops at the first that fits. A
// filter strip ends at 4 + 3 * 64 = 196 naturally; for a width of 190 the gap of 12 is next and
// ends at 4 + 3 * 60 = 184, if no label is wider than its box. When nothing fits, the tightest
// layout stays.
void CEffectPanel::buildToFit(int width) {
    static const int gaps[] = {-1, 12, 10, 8, 6, 4, 2};
    // The boxes keep their width while narrower gaps can hold the row; only
    // a row no gap fits (the tempo-synced delay in the synthesizer's 392-px
    // strips) narrows its fraction boxes too.
    for (int pair : {kBoxWidth, kNarrowPairBox}) {
        pairBoxWidth = pair;
        for (int gap : gaps) {
            // The gap and pair width that were tried last stay in the fields, so a later plain
            // build repeats that layout.
            columnGap = gap;
            build();
            // A collapsed strip has no row to measure, so its first build is final. nextX includes
            // the gap after the last column, which makes the test slightly strict.
            if (!isExpanded() || nextX <= width) return;
        }
    }
}

// Takes the parent's size as it is now and adds itself as a child, so the caller must not add it
// again. Without a parent it has no window and no bounds set.
CEffectListPanel::CEffectListPanel(CPanel* parent) : CPanel(parent ? parent->window : nullptr) {
    if (parent) {
        setBounds(0, 0, parent->width, parent->height);
        parent->addChild(this);
    }
}

void CEffectListPanel::paint(CCanvas* canvas, CRect r) {
    // The background comes first, as the strips are painted over it.
    drawSkinItem(canvas, r, &lookWinBkgnd, 0);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}
