/*
 * Rotary knobs that turn a vertical drag into an integer value and write it to a channel or a
 * component parameter. CParamSlider holds the value, the drag and the painting; its bound variants
 * install an onChange handler that scales the value and stores it in their target. The other
 * direction runs through pollChanged, which compares the target with what the knob last saw and
 * tells whether the shown value has to be refreshed. Knobs made by the factory at the end paint
 * from one shared film strip.
 */
#include "mixer/win/param_slider.h"

#include <windows.h>

#include "engine/channel.h"
#include "engine/midi_in_panel.h"
#include "engine/param_ref.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "mixer/palette_image.h"
#include "mixer/strip_values.h"

CImageStrip::CImageStrip(const CPaletteImage* source, Color background, int frameHeight, int frameCount)
    : source(source), background(background), frameHeight(frameHeight), frameCount(frameCount) {}

CImageStrip::~CImageStrip() { delete bitmap; }

// A missing or empty source leaves the bitmap null, and the next call tries again; once made, the
// bitmap is reused.
CBitmap* CImageStrip::cachedBitmap() {
    if (!bitmap && source && source->width > 0 && source->height > 0) {
        bitmap = new CBitmap(source->width, source->height, 32);
        bitmap->canvas->fillRect(background, makeRect(0, 0, source->width, source->height));
        GdiFlush();  // the fill reaches the pixels before they are read
        // drawTo writes whole 32 bit pixels, so the stride in bytes is divided by 4.
        source->drawTo(reinterpret_cast<uint32_t*>(bitmap->pixels), bitmap->width, bitmap->height,
                       bitmap->canvas->dibStride / 4);
    }
    return bitmap;
}

CImageStrip* knobImageStrip() {
    // The strip keeps a pointer to the image, so the image must live as long; declared first, it
    // is also destroyed last.
    static const CPaletteImage image = makeKnobImage(kKnobSize, kKnobFrames);
    static CImageStrip strip(&image, rgbColor(48, 48, 48), kKnobSize, kKnobFrames);
    return &strip;
}

CParamSlider::CParamSlider(CWindow* window, CImageStrip* strip, const CStr& caption)
    : CPanel(window), strip(strip), captionText(caption), textColour(rgbColor(128, 128, 128)) {}

CParamSlider::~CParamSlider() {}

CStr CParamSlider::valueText() { return knobPercentText(value, max); }

void CParamSlider::setValue(int v) {
    // On a 0 to 100 knob, 120 is stored as 100 and -5 as 0.
    value = v < min ? min : v > max ? max : v;
    showValueText();
}

void CParamSlider::showValueText() {
    // What the hint and the hover display show.
    hint = caption() + CStr(": ") + valueText();
    name = hint;
}

void CParamSlider::paint(CCanvas* canvas, CRect r) {
    if (knobLook) textColour = lookMixVolRotary.textColor;
    if (!strip) return;
    const int frame = knobFrame(value, min, max, strip->frameCount);
    // One frame only: a widget taller than a frame (its caption below)
    // would otherwise show the top of the next frame.
    if (CBitmap* b = strip->cachedBitmap())
        canvas->blit(b, r.left, r.top, 0, frame * strip->frameHeight, width < b->width ? width : b->width,
                     height < strip->frameHeight ? height : strip->frameHeight);
    // The value replaces the caption only while this knob is the window's pressed control, which
    // is why press and release both repaint.
    const bool held = window && window->pressed == this;
    canvas->drawText(textColour, held ? valueText() : caption(), makeRect(r.left, r.bottom - 16, r.right, r.bottom),
                     0);
}

void CParamSlider::paintKnob(CCanvas* canvas, CRect r) {
    textColour = lookMixVolRotary.textColor;
    paint(canvas, r);
}

void CParamSlider::mouseDown(int x, int y, int buttons) {
    dragStartValue = value;
    dragging = true;
    pressX = lastX = x;
    pressY = lastY = y;
    if (window) window->repaint();
}

void CParamSlider::mouseMove(int x, int y, int buttons) {
    if (!dragging) return;
    lastX = x;
    lastY = y;
    // Measured from the press, not from the previous move, so rounding cannot add up during a
    // drag. At one unit per 2 pixels, 20 pixels up from 50 gives 60.
    const int v = knobDragValue(pressY, y, dragStartValue, min, max);
    if (v == value) return;
    value = v;
    showValueText();
    if (window && window->app) window->app->notifyHover(this);
    // The parent hears of a change only when no handler is installed.
    if (onChange)
        onChange->fire(this);
    else if (parent)
        parent->message(name, this);
    repaint();
}

void CParamSlider::mouseUp(int x, int y, int buttons) {
    dragging = false;
    if (window) window->repaint();
}

CParamRefKnob::CParamRefKnob(CWindow* window, CImageStrip* strip, CParamRef* ref)
    : CParamSlider(window, strip, ref ? ref->paramName() : CStr("param")), ref(ref) {
    knobLook = true;
    onChange = new CDelegate(this, &CParamRefKnob::applyParamKnob);
    // setValue fires nothing, so loading the knob does not write the rounded value back to the
    // parameter.
    if (ref) setValue(roundToInt(ref->value() * 100.0));
}

bool CParamRefKnob::pollChanged() {
    // While the knob is held the drag decides its value.
    if (window && window->pressed == this) return false;
    // Compared in whole steps: a parameter going from 0.501 to 0.504 stays at 50 and reports no
    // change.
    const int v = roundToInt((ref ? ref->value() : 0.0f) * 100.0);
    if (v == value) return false;
    setValue(v);
    return true;
}

void CParamRefKnob::applyParamKnob(CControl*) {
    if (ref && ref->comp) ref->comp->setParam(ref->index, value * 0.01f);
}

CVolumeKnob::CVolumeKnob(CWindow* window, CImageStrip* strip, CChannel* channel)
    : CParamSlider(window, strip, CStr("Volume")), channel(channel) {
    knobLook = true;
    if (channel) {
        // Starting from the current volume keeps the first poll from reporting a change.
        lastPolled = channel->volume;
        setValue(roundToInt(channel->volume * 100.0));
    }
    onChange = new CDelegate(this, &CVolumeKnob::onVolumeKnob);
}

bool CVolumeKnob::pollChanged() {
    if (!channel || channel->volume == lastPolled) return false;
    lastPolled = channel->volume;
    value = roundToInt(lastPolled * max);
    return true;
}

void CVolumeKnob::onVolumeKnob(CControl*) {
    if (!channel) return;
    channel->setVolume(value * 0.01f);
    // What the knob wrote is what it shows: a later change back to the
    // value polled before the drag must still be seen.
    lastPolled = channel->volume;
}

CPanKnob::CPanKnob(CWindow* window, CImageStrip* strip, CChannel* channel)
    : CParamSlider(window, strip, CStr("Pan")), channel(channel) {
    knobLook = true;
    // The range must be set before the value: pan -0.5 becomes -32, which the default min of 0
    // would clamp to 0.
    min = -64;
    max = 64;
    if (channel) {
        lastPolled = channel->pan;
        setValue(roundToInt(channel->pan * 64.0));
    }
    onChange = new CDelegate(this, &CPanKnob::onPanKnob);
}

bool CPanKnob::pollChanged() {
    if (!channel || channel->pan == lastPolled) return false;
    lastPolled = channel->pan;
    value = roundToInt(lastPolled * max);
    return true;
}

CStr CPanKnob::valueText() { return panKnobText(value, max); }

void CPanKnob::onPanKnob(CControl*) {
    if (!channel || max == 0) return;
    // The inverse of the poll's scaling: -32 / 64 gives -0.5.
    channel->setPan(static_cast<float>(value) / max);
    lastPolled = channel->pan;
}

namespace {

CControl* makeParamRefKnob(CWindow* window, CParamRef* ref) {
    return new CParamRefKnob(window, knobImageStrip(), ref);
}

}  // namespace

void registerMixerKnobs() { setParamKnobFactory(&makeParamRefKnob); }
