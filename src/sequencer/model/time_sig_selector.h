#pragma once
// The song view's time-signature selector: two drop-down fields side by
// side, the numerator ("1".."16") and the denominator ("1".."32" in powers
// of two), with a slash drawn between them. Each field's arrow stands in a
// narrow column at its right; a press anywhere on a field opens its list.
// The owner attaches the change handlers that write the song's time
// signature.

#include <cstdint>

#include "framework/gui/control.h"

class CComboBox;

// Pixels of the arrow column at a field's right.
constexpr int32_t kTimeSigArrowColumn = 6;

class CTimeSigSelector : public CPanel {
public:
    CTimeSigSelector(CPanel* parent, int32_t width, int32_t height, int32_t numerator, int32_t denominator);

    void paint(CCanvas* canvas, CRect r) override;
    // Shows a time signature; a value no field lists shows no selection.
    void show(int32_t numerator, int32_t denominator);
    // What the fields show: the numerator and the denominator, 0 for none.
    int32_t numerator() const;
    int32_t denominator() const;

    CComboBox* numeratorField;
    CComboBox* denominatorField;
};
