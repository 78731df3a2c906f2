#pragma once
// The controls a mixer strip is built from, each bound to one output
// channel: it writes through its change delegate and learns of outside
// changes by polling (pollChanged answers true when the model differs from
// what it last showed). Windows build only.

#include <cstdint>

#include "engine/level_meter.h"
#include "framework/gui/button.h"
#include "framework/gui/slider.h"
#include "framework/gui/value_box.h"

class CChannel;

// The fader's dB readout: "-inf" or "%0.2f dB" of the squared volume.
class CFaderLabel : public CLabel {
public:
    explicit CFaderLabel(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    float lastVolume = 0.0f;
    CChannel* channel = nullptr;
};

// The vertical fader: positions 0..100 from the bottom.
class CChannelFader : public CSlider {
public:
    explicit CChannelFader(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    bool plainLook = false;
    float lastVolume = -1.0f;
    CChannel* channel = nullptr;
};

// The pan box: "L32" right-aligned with a bar left of the centre, "R.."
// with a bar to the right, "Pan" and a centre line at 0.
class CPanBox : public CValueBox {
public:
    explicit CPanBox(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    bool textOnly = false;
    float lastPan = 0.0f;
    CChannel* channel = nullptr;
};

// The input trim: -100..100 for -12.04..12.04 dB, typed in dB.
class CTrimBox : public CValueBox {
public:
    explicit CTrimBox(CWindow* window);
    void paint(CCanvas* canvas, CRect r) override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;
    // The change handler: the channel's trim becomes value / max.
    void onTrimBox(CControl* sender);
    bool textOnly = false;
    CChannel* channel = nullptr;
};

// Mute and solo: lit from the channel's byte, toggling it on a click.
class CStripButton : public CButton {
public:
    CStripButton(CWindow* window, bool solo);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    void onToggle(CControl* sender);
    bool state() const;
    bool solo;
    bool lastState = false;
    CChannel* channel = nullptr;
};
class CMuteButton : public CStripButton {
public:
    explicit CMuteButton(CWindow* window) : CStripButton(window, false) {}
};
class CSoloButton : public CStripButton {
public:
    explicit CSoloButton(CWindow* window) : CStripButton(window, true) {}
};

// The level meter: painted by a shared CLevelMeter, repainted when the
// picture its levels make changes (a silent channel is painted once); a
// release asks the audio thread to clear the peak holds.
class CStripMeter : public CControl {
public:
    CStripMeter(CWindow* window, CLevelMeter* painter);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    bool pollChanged() override;
    CLevelMeter* painter;
    CChannel* channel = nullptr;

private:
    CMeterPicture shown;  // as last polled
    bool polled = false;
};

// Binds a control to a channel and sets what it shows now.
void bindFader(CChannelFader* f, CChannel* c);
void bindPanBox(CPanBox* b, CChannel* c);
void bindTrimBox(CTrimBox* b, CChannel* c);
void bindStripButton(CStripButton* b, CChannel* c);
