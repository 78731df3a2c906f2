#pragma once
// Song time: ticks at 960 per quarter note (a 4/4 bar is 3840), converted to
// a linear measure (samples or pixels) at one fixed rate. Conversions across
// tempo changes walk the tempo map elsewhere.

#include <cstdint>

#include "engine/project.h"  // kTicksPerQuarter (960), one definition for both libraries
#include "instruments/curve_value.h"

constexpr int32_t kTicksPerBar44 = 3840;

// perQuarter: samples (or pixels) per quarter note. Nothing is rounded.
inline double ticksToSamples(double ticks, double perQuarter) { return ticks * (1.0 / 960.0) * perQuarter; }
inline double samplesToTicks(double samples, double perQuarter) { return samples * 960.0 / perQuarter; }

// Automation segments bend like the synthesizer's envelope stages.
using instruments::curveValue;

// The tick snapped down to a multiple of step, or to the nearest one when
// toNearest; negative ticks mirror positive ones (toward zero). A step
// below 1 leaves the tick as it is.
int32_t snapToGrid(int32_t step, int32_t tick, bool toNearest);
