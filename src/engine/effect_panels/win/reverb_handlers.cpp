#include "engine/effect_panels/sender_value.h"
#include "engine/reverb.h"

void CReverb::onPreDelayChange(CControl* sender) { setPreDelay(boxValue(sender)); }

void CReverb::onSizeChange(CControl* sender) { setSize(boxValue(sender)); }
