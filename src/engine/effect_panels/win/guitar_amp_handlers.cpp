/*
 * Turns edits of the guitar amp's boxes into model parameters. Each handler reads its sender
 * through boxValue, scales the number by 0.01 and hands it to setModelParam with a fixed model
 * index and parameter index, so a box at 50 arrives as 0.5. The handlers keep no state and check
 * no range here.
 */
#include "engine/effect_panels/sender_value.h"
#include "engine/guitar_amp.h"

void CGuitarAmp::onCleanParam0(CControl* s) { setModelParam(0, 0, boxValue(s) * 0.01f); }
void CGuitarAmp::onCleanParam1(CControl* s) { setModelParam(0, 1, boxValue(s) * 0.01f); }
void CGuitarAmp::onCleanParam2(CControl* s) { setModelParam(0, 2, boxValue(s) * 0.01f); }
void CGuitarAmp::onCleanParam3(CControl* s) { setModelParam(0, 3, boxValue(s) * 0.01f); }
// The first index picks the model, the second the parameter within it: model 1 takes parameters 0
// to 4.
void CGuitarAmp::onCrunchParam0(CControl* s) { setModelParam(1, 0, boxValue(s) * 0.01f); }
void CGuitarAmp::onCrunchParam1(CControl* s) { setModelParam(1, 1, boxValue(s) * 0.01f); }
void CGuitarAmp::onCrunchParam2(CControl* s) { setModelParam(1, 2, boxValue(s) * 0.01f); }
void CGuitarAmp::onCrunchParam3(CControl* s) { setModelParam(1, 3, boxValue(s) * 0.01f); }
void CGuitarAmp::onCrunchParam4(CControl* s) { setModelParam(1, 4, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam0(CControl* s) { setModelParam(2, 0, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam1(CControl* s) { setModelParam(2, 1, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam2(CControl* s) { setModelParam(2, 2, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam3(CControl* s) { setModelParam(2, 3, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam4(CControl* s) { setModelParam(2, 4, boxValue(s) * 0.01f); }
void CGuitarAmp::onDirtyParam5(CControl* s) { setModelParam(2, 5, boxValue(s) * 0.01f); }
