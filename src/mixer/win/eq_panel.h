#pragma once
// The EQ section of a channel strip. Compact style: a fold arrow; folded,
// the caption "EQ" (lit while any band is on); unfolded, a band chooser
// "1".."4" (wide: beside the caption, bigger cells), the selected band's
// power, gain, frequency, type and Q, and the response curve. Full style:
// the controls of all four bands, one under the other. The selected band lives in the channel (stripFlagB,
// 0..3); band number n is the channel's band entry 3 - n, so band 1 is the
// 100 Hz band. Windows build only.

#include <cstdint>

#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/value_box.h"

class CChannel;
class CComp;
class CEqBand;
class CEqCurvePanel;
class CList;

// Styles: compact (fold arrow, one band, curve), full (all four bands).
enum { eqStyleFull = 0, eqStyleCompact = 1 };

class CEqPanel : public CPanel {
public:
    CEqPanel(CWindow* window, CChannel* channel, CComp* owner, int32_t* sectionBits, CList* refreshList);
    void paint(CCanvas* canvas, CRect r) override;
    // Deletes the children and builds them for the current state; sets the
    // height (compact style), keeps the width.
    void rebuild();
    // The controls of one band in a 62-pixel section at y.
    void buildBandSection(int bandNumber, int y);
    // The selected band number, bounded to 0..3.
    int selectedBand() const;
    void toggleFold(CControl* sender);
    void paintFoldArrow(CControl* sender, CCanvas* canvas, CRect r);
    void paintCaption(CControl* sender, CCanvas* canvas, CRect r);
    // A band's power button: the band toggled, then the whole panel repainted.
    void onPower(CControl* sender);
    // Raises the rebuild bit of the owner's project.
    void requestRebuild();

    int32_t style = eqStyleCompact;
    int32_t* sectionBits;
    CComp* owner;
    CChannel* channel;
    CList* refreshList;
    bool unfolded = false;
    bool wide = false;
};

// The controls of one band on the "FX" element, inset a pixel each side.
class CEqBandSection : public CPanel {
public:
    CEqBandSection(CWindow* window, int32_t type);
    void paint(CCanvas* canvas, CRect r) override;
    int32_t type;  // the band's filter type when built
};

class CEqBandChooser : public CControl {
public:
    CEqBandChooser(CWindow* window, CEqPanel* panel, int cellWidth);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    CEqPanel* panel;
    int32_t cellWidth;
};

class CEqPowerButton : public CButton {
public:
    CEqPowerButton(CWindow* window, CEqBand* band);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    CEqBand* band;
    int32_t lastState;
};

// Gain (tenths of a dB) and Q (tenths): dragged and stepped values go
// through the channel (reported, marking the project modified, stamping the
// channel); typed values are clamped and set on the band itself (the
// channel stamped), and refused when they read as NaN.
class CEqTenthsBox : public CValueBox {
public:
    CEqTenthsBox(CWindow* window, CChannel* channel, int bandEntry, bool isQ);
    void paint(CCanvas* canvas, CRect r) override;
    void focus(bool gained) override;
    bool keyDown(int key, int modifiers) override;
    bool pollChanged() override;
    float bandValue() const;
    CChannel* channel;
    int32_t bandEntry;
    bool isQ;
    float lastSeen;
};

class CEqFrequencyBox : public CValueBox {
public:
    CEqFrequencyBox(CWindow* window, CEqBand* band);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    void changed() override;
    CEqBand* band;
    float lastSeen;
};

class CEqTypeChooser : public CComboBox {
public:
    CEqTypeChooser(CWindow* window, CEqBand* band, CEqPanel* panel);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    CEqBand* band;
    CEqPanel* panel;
    int32_t lastType;
};

// The response curve, linked to the channel's bands: repaints when the
// channel's change stamp moves.
class CEqCurveView;
CEqCurveView* newEqCurve(CPanel* parent, CChannel* channel);
