// The mixer strip's widget callbacks of an output channel: each reads its
// widget and calls the channel's own operation. A band's widgets carry the
// band index (0..3) in their data field.
#include "engine/channel.h"
#include "engine/eq_band.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/value_box.h"

namespace {

struct WidgetValue {
    bool ok;
    int value, minimum, maximum;
};

// A null pointer or another kind of control fails both casts and gives ok false, on which the
// callbacks leave the channel unchanged.
WidgetValue readWidget(CControl* w) {
    if (CValueBox* v = dynamic_cast<CValueBox*>(w)) return {true, v->value, v->minValue, v->maxValue};
    if (CScrollBar* s = dynamic_cast<CScrollBar*>(w)) return {true, s->position, s->minimum, s->maximum};
    return {false, 0, 0, 1};
}

// Ignores the minimum and keeps the sign: -50 with a maximum of 100 gives -0.5. A maximum of 0
// gives 0 instead of a division by zero.
float ratio(int v, int max) { return max != 0 ? static_cast<float>(v) / static_cast<float>(max) : 0.0f; }

int bandOf(CControl* w) { return w ? w->data : -1; }

}  // namespace

void CChannel::onVolumeWidget(CControl* widget) {
    WidgetValue v = readWidget(widget);
    // The widget counts in hundredths: 75 sets 0.75.
    if (v.ok) setVolume(v.value * 0.01f);
}

void CChannel::onPanWidget(CControl* widget) {
    WidgetValue v = readWidget(widget);
    if (v.ok) setPan(ratio(v.value, v.maximum));
}

void CChannel::onMuteButton(CControl* button) {
    // Toggled before the repaint, so the button is drawn in its new state.
    toggleMute();
    if (button) button->repaint();
}

void CChannel::onSoloButton(CControl* button) {
    toggleSolo();
    if (button) button->repaint();
}

void CChannel::toggleEqBand(CControl* button) {
    toggleEqPower(bandOf(button));
    if (button) button->repaint();
}

void CChannel::onEqGain(CControl* widget) {
    WidgetValue v = readWidget(widget);
    if (!v.ok) return;
    const int span = v.maximum - v.minimum;
    // The gain is in tenths, and the last argument is the position within the range: 60 on a scale
    // of -120 to 120 gives 6.0 and 180 / 240 = 0.75.
    setEqGain(bandOf(widget), v.value * 0.1f, span != 0 ? static_cast<float>(v.value - v.minimum) / span : 0.0f);
}

void CChannel::onEqFrequency(CControl* widget) {
    WidgetValue v = readWidget(widget);
    if (v.ok) setEqFrequency(bandOf(widget), static_cast<float>(v.value), ratio(v.value, v.maximum));
}

void CChannel::onEqQ(CControl* widget) {
    WidgetValue v = readWidget(widget);
    // Also in tenths: 15 of at most 100 passes 1.5 and 0.15.
    if (v.ok) setEqQ(bandOf(widget), v.value * 0.1f, ratio(v.value, v.maximum));
}

void CChannel::onEqType(CControl* widget) {
    if (CComboBox* c = dynamic_cast<CComboBox*>(widget)) setEqType(bandOf(widget), c->selected);
}
