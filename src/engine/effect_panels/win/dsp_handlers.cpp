// The handlers every effect strip binds: power, dry and wet.
#include "engine/dsp.h"
#include "engine/effect_panels/sender_value.h"

void CDsp::onPowerClick(CControl* sender) {
    setEnabled(enabled != 1 ? 1 : 0);
    if (sender) sender->repaint();
}

void CDsp::onDryChange(CControl* sender) { setDry(boxValue(sender) * 0.01f); }

void CDsp::onWetChange(CControl* sender) { setWet(boxValue(sender) * 0.01f); }
