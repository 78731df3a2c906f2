/*
 * Passes the compressor strip's boxes on unscaled, except the ratio, which is inverted: 4 gives
 * 0.25.
 */
#include "engine/compressor.h"
#include "engine/effect_panels/sender_value.h"

void CCompressor::onThresholdChange(CControl* sender) { setThreshold(static_cast<float>(boxValue(sender))); }

void CCompressor::onRatioChange(CControl* sender) {
    const int v = boxValue(sender);
    // The 0 that boxValue returns for a null sender fails this test, so nothing divides by zero.
    if (v >= 1) setRatio(1.0f / v);  // an R:1 ratio is the slope 1/R
}

void CCompressor::onAttackChange(CControl* sender) { setAttack(static_cast<float>(boxValue(sender))); }
void CCompressor::onReleaseChange(CControl* sender) { setRelease(static_cast<float>(boxValue(sender))); }
void CCompressor::onGainChange(CControl* sender) { setGain(static_cast<float>(boxValue(sender))); }
