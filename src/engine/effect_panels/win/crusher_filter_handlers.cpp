/*
 * Feeds the bit crusher and filter strips' controls to their setters: the crusher takes whole
 * numbers, the filter a list index and percentages as fractions.
 */
#include "engine/bit_crusher.h"
#include "engine/effect_panels/sender_value.h"
#include "engine/filter_effect.h"

void CBitCrusher::onBitsChange(CControl* sender) { setBits(boxValue(sender)); }
void CBitCrusher::onDegradeChange(CControl* sender) { setDegrade(boxValue(sender)); }

void CFilter::onTypeChange(CControl* sender) { setType(listIndex(sender)); }
void CFilter::onCutoffChange(CControl* sender) { setCutoff(boxValue(sender) * 0.01f); }
void CFilter::onQChange(CControl* sender) { setQ(boxValue(sender) * 0.01f); }
