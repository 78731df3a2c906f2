/*
 * Converts the chorus strip's whole-number boxes to the effect's units: percent boxes scale by
 * 0.01, and the rate counts tenths, so 25 gives 2.5.
 */
#include "engine/chorus.h"
#include "engine/effect_panels/sender_value.h"

void CChorus::onDelayChange(CControl* sender) { setDelay(static_cast<float>(boxValue(sender))); }
void CChorus::onDepthChange(CControl* sender) { setDepth(boxValue(sender) * 0.01f); }
void CChorus::onRateChange(CControl* sender) { setFrequency(boxValue(sender) * 0.1f); }
void CChorus::onPhaseChange(CControl* sender) { setPhase(static_cast<float>(boxValue(sender))); }
void CChorus::onFeedbackChange(CControl* sender) { setFeedback(boxValue(sender) * 0.01f); }
