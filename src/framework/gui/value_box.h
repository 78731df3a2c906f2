#pragma once
// The integer value box: changed by dragging the mouse, by Ctrl+wheel or by
// typing (a double click, or a click when it already has the focus, edits
// the number as text).

#include "framework/gui/edit.h"

typedef CDelegateOf<void(CControl*, CStr*, int)> CFormatDelegate;

class CValueBox : public CEdit {
public:
    explicit CValueBox(CWindow* window);
    ~CValueBox() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
    // Fires onChange.
    virtual void changed();
    // value + displayOffset as decimal text.
    virtual CStr valueText();

    // Clamps; when it differs stores it and, with liveNotify, notifies.
    // No repaint.
    void setValue(int v);
    int getValue() const { return value; }

    int32_t value = 0;
    int32_t minValue = 0;
    int32_t maxValue = 100;
    int32_t backgroundMode = -1;  // -2: no background element
    Color valueColour = -1;  // -1: the value element's text colour
    bool drawElement = true;
    int32_t dragStartX = 0;  // screen
    int32_t dragStartY = 0;
    int32_t dragStartValue = 0;
    int32_t sensitivity = 3;  // pixels per half step
    int32_t textAlignment = 0;  // centred
    int32_t step = 1;
    int32_t displayOffset = 0;
    bool liveNotify = true;
    bool showBar = false;
    int32_t dragScale = 1;
    CStr suffix;
    CStr prefix;
    // (box, pointer to the display text, value): may rewrite the text.
    CFormatDelegate* onFormat = nullptr;

protected:
    int clampValue(int v) const { return clampInt(v, minValue, maxValue); }
    // The typed number less the display offset; the value when it is no number.
    int typedValue() const;
};
