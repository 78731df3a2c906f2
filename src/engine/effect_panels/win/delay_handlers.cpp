/*
 * Passes the delay strip's controls to the effect. Feedback and cross turn from percent into
 * fractions (50 gives 0.5), times go over unscaled, and the multipliers and divisors, shown only
 * while the delay is synced, stay whole numbers.
 */
#include "engine/delay.h"
#include "engine/effect_panels/sender_value.h"

void CDelay::onFeedbackChange(CControl* sender) { setFeedback(boxValue(sender) * 0.01f); }
void CDelay::onCrossChange(CControl* sender) { setCross(boxValue(sender) * 0.01f); }
void CDelay::onTimeLeftChange(CControl* sender) { setDelayTimeLeft(static_cast<float>(boxValue(sender))); }
void CDelay::onTimeRightChange(CControl* sender) { setDelayTimeRight(static_cast<float>(boxValue(sender))); }
void CDelay::onMulLeftChange(CControl* sender) { setMulLeft(boxValue(sender)); }
void CDelay::onDivLeftChange(CControl* sender) { setDivLeft(boxValue(sender)); }
void CDelay::onMulRightChange(CControl* sender) { setMulRight(boxValue(sender)); }
void CDelay::onDivRightChange(CControl* sender) { setDivRight(boxValue(sender)); }
