#pragma once
// The EQ curve editor: a panel that draws the summed response of four EQ
// bands with a square handle per band. Dragging a handle moves its band
// sideways in frequency and up and down in gain, or with Ctrl held in Q.
// The mixer strip shows one per channel, linked to the channel's bands and
// not editable.

#include <cstdint>

#include "engine/eq_curve.h"
#include "framework/gui/control.h"

class CEqCurvePanel : public CPanel {
public:
    // Added to the parent; its drawing child fills it.
    explicit CEqCurvePanel(CPanel* parent);
    ~CEqCurvePanel() override;

    void paint(CCanvas* canvas, CRect r) override;
    // Editing shows the grid and the handles; a linked, read-only view
    // shows the curve alone.
    void setEditable(bool on);
    // Links the four bands to a channel's (bands[0..3]) or unlinks (null).
    void linkBands(CEqBand* const* eq);

    void paintCurve(CControl* sender, CCanvas* canvas, CRect r);
    void curveMouseDown(CControl* sender, int x, int y, int buttons);
    void curveMouseMove(CControl* sender, int x, int y, int buttons);
    void curveMouseUp(CControl* sender, int x, int y, int buttons);

    CControl* view;
    CEqCurve* model;
    CEqCurveBand* dragged;
    uint8_t editable;
    uint8_t secondFlag;
};
