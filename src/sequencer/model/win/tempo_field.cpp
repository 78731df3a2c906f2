/*
 * Shows a tempo as a plain value that can be dragged, and turns into a text field while it has the
 * focus. Typed text and drags both end in takeValue, which reports a change through onChange;
 * setValue changes the number without reporting it.
 */
#include "sequencer/model/tempo_field.h"

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "sequencer/model/song_panel_rules.h"
#include "sequencer/model/tempo_index.h"

CTempoField::CTempoField(CWindow* w) : CEdit(w) { hint = "Tempo"; }

void CTempoField::setValue(float bpm) {
    value = clampTempo(bpm, value);
    repaint();
}

void CTempoField::takeValue(float bpm) {
    const float v = clampTempo(bpm, value);
    // Compared after clamping, so input that leaves the tempo as it was fires nothing.
    if (v == value) return;
    value = v;
    if (onChange) onChange->fire(this);
}

void CTempoField::readText() { takeValue(tempoFieldRead(text.text(), value)); }

void CTempoField::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CEdit::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookValue, 0);
    canvas->drawText(lookValue.textColor, tempoFieldText(value, false), r, 0);
}

void CTempoField::mouseDown(int mx, int my, int buttons) {
    if ((buttons & mouseDouble) || isFocused()) {
        // Focus comes first, so that text is filled from value before the edit field handles the
        // press.
        if (!isFocused() && window) window->setFocusedChild(this);
        CEdit::mouseDown(mx, my, buttons);
        return;
    }
    if (buttons & mouseLeft) {
        dragX = mx;
        dragY = my;
    }
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

void CTempoField::mouseMove(int mx, int my, int buttons) {
    if (isFocused()) {
        CEdit::mouseMove(mx, my, buttons);
        return;
    }
    if (!(buttons & mouseLeft) || !window || window->pressed != this) return;
    const int32_t steps = tempoDragSteps(mx - dragX, my - dragY);
    // The drag origin stays put here, so small moves add up until they make a step.
    if (steps == 0) return;
    dragX = mx;
    dragY = my;
    // Each step is one whole unit and keeps the fraction: 120.5 with 3 steps asks for 123.5.
    takeValue(value + static_cast<float>(steps));
    repaint();
}

bool CTempoField::keyDown(int key, int modifiers) {
    if (key != keyReturn) return CEdit::keyDown(key, modifiers);
    readText();
    undoText = text;
    if (window) window->setFocusedChild(nullptr);
    repaint();
    return true;
}

void CTempoField::focus(bool gained) {
    if (gained) {
        // Set before the base class handles the focus, so it works on the current tempo's text.
        text = tempoFieldText(value, true);
    } else {
        readText();
        undoText = text;  // the edit field would report the text again
    }
    CEdit::focus(gained);
}
