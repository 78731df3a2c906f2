#include "engine/effect_panels/sender_value.h"
#include "engine/reverb.h"

void CReverb::onPreDelayChange(CControl* sender) { setPreDelay(boxValue(sender)); }

// The running reverb's filters are the audio thread's to recompute.
void CReverb::onSizeChange(CControl* sender) { requestSize(boxValue(sender)); }
