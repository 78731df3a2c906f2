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

// The painter the strips bind to their buttons: a host may install its
// own; without one paintEffectPanelGlyph paints them.
typedef void (*EffectButtonPainter)(CControl* button, CCanvas* canvas, CRect r);
void setEffectButtonPainter(EffectButtonPainter painter);
// The header buttons' glyphs by tag: 1 an arrow of size 3, down while the
// strip is expanded and right otherwise; 2 the power glyph in the on colour
// while the effect is enabled and in the off colour otherwise; others none.
void paintEffectPanelGlyph(CControl* button, CCanvas* canvas, CRect r);
enum { effectButtonArrow = 1, effectButtonPower = 2 };

class CEffectPanel : public CPanel {
public:
    // flags bit 0: expanded.
    CEffectPanel(CWindow* window, CDsp* effect, std::atomic<int32_t>* ownerFlags);

    void paint(CCanvas* canvas, CRect r) override;
    // Fills the strip for the effect's kind.
    void build();
    // Builds, narrowing the gaps between the columns (down to 2 px) until
    // the row fits the width; a host narrower than the natural row (the
    // synthesizer's pages) keeps every box whole that way. The effect
    // rack's window builds at the natural widths (build).
    void buildToFit(int width);
    bool isExpanded() const { return (flags & 1) != 0; }
    void setExpanded(bool on);

    // The delay's tempo-sync toggle (its "Time" list): sync to its index,
    // then the owner's flag 0x40000 asks for the strips to be rebuilt with
    // the fields of the new mode.
    void onDelaySyncToggle(CControl* sender);
    // The guitar amp's "Channel" list: the channel, then the strips rebuild.
    void onChannelChange(CControl* sender);
    void paintButton(CControl* button, CCanvas* canvas, CRect r);

    CDsp* effect;
    std::atomic<int32_t>* ownerFlags;
    int32_t nextX;  // where the next column goes while building
    // Pixels between a box and the next column; -1 keeps each column's
    // natural width.
    int32_t columnGap = -1;
    // The tempo-synced delay's multiplier and divisor boxes (narrowed only
    // by buildToFit, for a host no gap fits).
    int32_t pairBoxWidth = 48;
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
