#pragma once
// The value laws of the strip controls, as texts and typed values.
//  - fader v (0..1) is applied squared: 20 x log10(v x v) dB, "-inf" at 0;
//  - trim g (-1..1) is applied as 4 ^ g: 12.04 x |g| dB;
//  - pan p (-1..1) shows as L/R and a number of the box's range;
//  - EQ gain and Q boxes hold tenths (gain -240..240, Q 1..120).

#include "framework/base/str.h"

// "0.00 dB", "-12.04 dB", "-inf".
CStr faderReadout(float volume);
// "12.0dB", "-6.0dB", "Trim" at 0.
CStr trimReadout(float gain);
// The trim's edit text on focus: "6.0", "-6.0", "0".
CStr trimEditText(float gain);
// A typed trim in dB to the gain, limited to -1..1: a text read as
// infinite gives the limit, one that is no number (or NaN) 0.
float trimFromText(const char* text);

// The pan box's texts: "L32", "R64", "C" (text-only) or "Pan" (bar look).
CStr panBoxText(float pan, int max, bool textOnly);
// The bar of the bar look, in x: [from, to) filled; a pan of 0 gives the
// one-pixel centre line (from = centre, to = centre + 1).
struct CPanBar {
    int from, to;
};
CPanBar panBar(float pan, int left, int width);

// Knobs: the percent text round(value / max x 100) + "%", and the pan
// knob's "L64", "C", "R64".
CStr knobPercentText(int value, int max);
CStr panKnobText(int value, int max);
// The frame of a knob's image strip for a value of min..max.
int knobFrame(int value, int min, int max, int frames);
// A vertical drag: one unit per 2 pixels, upward increases, clamped.
int knobDragValue(int pressY, int y, int startValue, int min, int max);

// A typed EQ gain (dB) or Q, clamped to the box's range given in tenths
// (an infinite number too). False for NaN.
bool eqTenthsFromText(const char* text, int minTenths, int maxTenths, float* value);
// "%0.1f" of tenths.
CStr tenthsText(int tenths);
// The frequency box's step: 1 Hz below 60 Hz, 50 Hz at 2000 Hz.
int frequencyStep(int hz);

// The parameter index a channel reports for field f (0 power, 1 gain,
// 2 frequency, 3 Q) of band number n (0: the 100 Hz band).
int eqParamIndex(int bandNumber, int field);
// The channel's stored band entry of band number n.
inline int eqEntryOfBand(int bandNumber) { return 3 - bandNumber; }
