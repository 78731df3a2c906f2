#pragma once
// The knobs of the strips and panels: a value widget showing one frame of
// a rotary image strip chosen by its value, its caption written under the
// image (the value text while it is held), dragged vertically (one unit per
// 2 pixels, upward increases) and reporting each change through onChange.
// The variants differ in what they are bound to and how they poll it.
// Windows build only.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/gui/control.h"

class CBitmap;
class CChannel;
class CPaletteImage;
class CParamRef;

// A film strip of knob frames stacked downwards, drawn once into a shared
// bitmap on first use.
class CImageStrip {
public:
    CImageStrip(const CPaletteImage* source, Color background, int frameHeight, int frameCount);
    ~CImageStrip();
    CImageStrip(const CImageStrip&) = delete;
    CImageStrip& operator=(const CImageStrip&) = delete;
    // The cached bitmap, made on the first call; null without a source.
    CBitmap* cachedBitmap();

    CBitmap* bitmap = nullptr;  // owned
    const CPaletteImage* source;
    Color background;
    int32_t frameHeight;
    int32_t frameCount;
};

// The knob image strip every strip uses (frames kKnobSize square, drawn by
// our own code), made on first use and kept for the process.
constexpr int kKnobSize = 32;
constexpr int kKnobFrames = 65;
CImageStrip* knobImageStrip();

class CParamSlider : public CPanel {
public:
    CParamSlider(CWindow* window, CImageStrip* strip, const CStr& caption);
    ~CParamSlider() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;

    virtual CStr caption() { return captionText; }
    virtual CStr valueText();
    virtual float normalizedValue() { return max != 0 ? static_cast<float>(value) / max : 0.0f; }

    // Clamps and stores; the control text becomes caption + ": " + value
    // text. Neither repaints nor fires.
    void setValue(int v);
    // The control text (its hint, and its name) from the value.
    void showValueText();
    void setText(const CStr& text) { captionText = text; }
    // The knob look: the text colour of "mixvolrotary", then paint.
    void paintKnob(CCanvas* canvas, CRect r);

    CImageStrip* strip;
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 100;
    bool dragging = false;
    int32_t dragStartValue = 0;
    int32_t pressX = 0, pressY = 0;
    int32_t lastX = 0, lastY = 0;
    CStr captionText;
    Color textColour;
    float lastPolled = 0.0f;
    bool knobLook = false;  // paint as paintKnob
};

// Bound to a component parameter; follows it unless held.
class CParamRefKnob : public CParamSlider {
public:
    CParamRefKnob(CWindow* window, CImageStrip* strip, CParamRef* ref);
    bool pollChanged() override;
    // The change handler: the parameter becomes value x 0.01.
    void applyParamKnob(CControl* sender);
    CParamRef* ref;
};

// Bound to a channel's volume (0..100).
class CVolumeKnob : public CParamSlider {
public:
    CVolumeKnob(CWindow* window, CImageStrip* strip, CChannel* channel);
    bool pollChanged() override;
    void onVolumeKnob(CControl* sender);
    CChannel* channel;
};

// Bound to a channel's pan (-64..64); shows L64, C, R64.
class CPanKnob : public CParamSlider {
public:
    CPanKnob(CWindow* window, CImageStrip* strip, CChannel* channel);
    bool pollChanged() override;
    CStr valueText() override;
    void onPanKnob(CControl* sender);
    CChannel* channel;
};

// Makes the MIDI In panel's parameter knobs CParamRefKnobs.
void registerMixerKnobs();
