#pragma once
// The editor strip of one built-in effect: a power toggle and the effect's
// name, and when expanded a row of labelled value boxes bound to the
// effect's own handlers, which write each change straight into the effect.
// The effect rack window and the synthesizer editor build one strip per
// effect inside a CEffectListPanel. Windows build only.
//
// A change that alters the set of boxes (the delay's time mode, the guitar
// amp's channel) cannot rebuild the strip from inside the list that fired
// it: the strip raises the owner's flags (0x40000 and 0x80) and the owner
// rebuilds its strips on its next idle.

#include <atomic>
#include <cstdint>

#include "engine/dsp.h"
#include "framework/gui/button.h"
#include "framework/gui/control.h"

class CCanvas;
class CDsp;
struct CLookElement;

// A strip's button that knows its effect; kind 0 is the power toggle.
class CEffectButton : public CButton {
public:
    CEffectButton(CWindow* window, CDsp* effect, int32_t kind) : CButton(window), effect(effect), buttonKind(kind) {}
    CDsp* effect;
    int32_t buttonKind;
};

// The painter the strips bind to their buttons. The effect rack installs
// its own; without one the strips draw the power glyph in green while the
// effect is on and in grey while it is off.
typedef void (*EffectButtonPainter)(CControl* button, CCanvas* canvas, CRect r);
void setEffectButtonPainter(EffectButtonPainter painter);
void paintEffectButtonDefault(CControl* button, CCanvas* canvas, CRect r);

class CEffectPanel : public CPanel {
public:
    // flags bit 0: expanded.
    CEffectPanel(CWindow* window, CDsp* effect, std::atomic<int32_t>* ownerFlags);

    void paint(CCanvas* canvas, CRect r) override;
    // Fills the strip for the effect's kind.
    void build();
    // Builds, narrowing the gaps between the columns (down to 2 px) until
    // the row fits the width; a host narrower than the natural row (the
    // synthesizer's pages) keeps every box whole that way.
    void buildToFit(int width);
    bool isExpanded() const { return (flags & 1) != 0; }
    void setExpanded(bool on);

    // The delay's "Time" list: sync to its index, then the strips rebuild.
    void onDelayTimeMode(CControl* sender);
    // The guitar amp's "Channel" list: the channel, then the strips rebuild.
    void onChannelChange(CControl* sender);
    void paintButton(CControl* button, CCanvas* canvas, CRect r);

    CDsp* effect;
    std::atomic<int32_t>* ownerFlags;
    int32_t nextX;  // where the next column goes while building
    // Pixels between a box and the next column; -1 keeps each column's
    // natural width.
    int32_t columnGap = -1;
    // What the strip paints behind its controls; null: the "panel" element.
    CLookElement* element = nullptr;

private:
    // fit: in a fitted row the column takes its label's width too.
    CControl* addColumn(const char* label, CControl* box, int boxWidth, int columnWidth, bool fit = true);
};

// The container of the strips in the rack window; paints its look element
// behind them.
class CEffectListPanel : public CPanel {
public:
    explicit CEffectListPanel(CPanel* parent);
    void paint(CCanvas* canvas, CRect r) override;
};
