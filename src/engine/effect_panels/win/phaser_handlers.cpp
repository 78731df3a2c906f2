#include "engine/effect_panels/sender_value.h"
#include "engine/phaser.h"

void CPhaser::onRateChange(CControl* sender) { setFrequency(boxValue(sender) * 0.01f); }
void CPhaser::onFeedbackChange(CControl* sender) { setFeedback(boxValue(sender) * 0.01f); }
void CPhaser::onPhaseChange(CControl* sender) { setPhase(static_cast<float>(boxValue(sender))); }
// The "Low" box has its own handler: the delay's would store into another
// effect's field.
void CPhaser::onLowChange(CControl* sender) { setRangeMin(static_cast<float>(boxValue(sender))); }
void CPhaser::onHighChange(CControl* sender) { setRangeMax(static_cast<float>(boxValue(sender))); }
