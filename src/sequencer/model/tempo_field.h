#pragma once
// The tempo value field: an edit field holding a bpm, shown as "120.00 bpm".
// A double click (or a press while editing) types a value, read on Return
// or when the field loses the focus; a press and drag changes it by whole
// bpm, 8 pixels right or up for each. Every value stays within 10..250.

#include "framework/gui/edit.h"

class CTempoField : public CEdit {
public:
    explicit CTempoField(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;

    // Clamped (NaN keeps the value); fires nothing, repaints.
    void setValue(float bpm);

    float value = 120.0f;
    int32_t dragX = 0;  // where the drag's measurement starts
    int32_t dragY = 0;

private:
    void takeValue(float bpm);
    void readText();
};
