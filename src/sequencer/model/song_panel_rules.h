#pragma once
// The arithmetic of the song window's marker, pattern, time-signature and
// tempo strips and of the tempo field, apart from their windows.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

// The tempo field's text read as atof reads it (text that is no number is
// 0) and held within 10..250; only "nan", which is no value, keeps old.
float tempoFieldRead(const char* text, float old);
// "%0.2f bpm", or "%0.2f" while the field is being edited.
CStr tempoFieldText(float bpm, bool editing);
// Whole bpm steps of a drag: 8 pixels right or up add one.
int32_t tempoDragSteps(int32_t dx, int32_t dy);

// "n / d", then " - " and the name when there is one.
CStr timeSigLabel(int32_t numerator, int32_t denominator, const CStr& name);

// The tick under x of a strip at the zoom (pixels per quarter) scrolled
// by scroll pixels, and the x of a tick.
int32_t stripTickAt(float zoom, int32_t scroll, int32_t x);
int32_t stripXOf(float zoom, int32_t scroll, int32_t tick);

// The pattern cell under x, cells laid left to right with their widths;
// past the last cell the last one; -1 without cells.
int32_t patternSlotAt(const std::vector<int32_t>& widths, int32_t x);
