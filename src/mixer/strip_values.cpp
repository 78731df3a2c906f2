/*
 * Converts between the values the strip controls hold and what the user sees or types: readout
 * texts, bar pixels, knob frames and parameter indices. The functions keep no state and depend
 * only on their arguments. Texts with decimals go through format, typed ones through readNumber
 * and limit, so unreadable input becomes 0 before the range is applied.
 */
#include "mixer/strip_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/base/geometry.h"

namespace {

// A trim g multiplies by 4 ^ g, which in dB is g * 20 * log10(4), so one factor converts both
// ways.
const double kDbPerTrimUnit = 20.0 * std::log10(4.0);  // 12.04 dB

CStr format(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return CStr(b);
}

// strtod as the C library reads it; nothing readable gives 0.
double readNumber(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

double limit(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// A volume of 0.5 squares to 0.25 and reads "-12.04 dB". The negated comparison also sends NaN to
// "-inf", which d <= 0.0 would not.
CStr faderReadout(float volume) {
    const double d = static_cast<double>(volume) * volume;
    if (!(d > 0.0)) return CStr("-inf");
    return format("%0.2f dB", 20.0 * std::log10(d));
}

CStr trimReadout(float gain) {
    if (gain < 0.0f) return format("-%0.1fdB", -gain * kDbPerTrimUnit);
    if (gain > 0.0f) return format("%0.1fdB", gain * kDbPerTrimUnit);
    return CStr("Trim");
}

CStr trimEditText(float gain) {
    if (gain > 0.0f) return format("%0.1f", gain * kDbPerTrimUnit);
    if (gain < 0.0f) return format("-%0.1f", -gain * kDbPerTrimUnit);
    return CStr("0");
}

// "6" gives 6 / 12.04, about 0.498, while "-20" goes past the range and gives -1.
float trimFromText(const char* text) {
    // An infinite reading is the limit; NaN is neither above nor below 0.
    const double v = readNumber(text);
    double g = 0.0;
    if (v > 0.0) g = limit(v / kDbPerTrimUnit, 0.0, 1.0);
    if (v < 0.0) g = -limit(-v / kDbPerTrimUnit, 0.0, 1.0);
    return static_cast<float>(g);
}

// The cast truncates: a pan of 0.3 with max 64 is 19.2 and shows "R19".
CStr panBoxText(float pan, int max, bool textOnly) {
    if (pan < 0.0f) return CStr("L") + intToStr(static_cast<int>(max * -pan));
    if (pan > 0.0f) return CStr("R") + intToStr(static_cast<int>(max * pan));
    return CStr(textOnly ? "C" : "Pan");
}

// Both sides include the centre pixel and fill at least one pixel. With left 0 and width 42 the
// centre is 21: pan 0.5 fills 21 to 31, pan -0.5 fills 12 to 22.
CPanBar panBar(float pan, int left, int width) {
    const int h = width / 2;
    const int centre = left + h;
    if (pan < 0.0f) {
        const int n = roundToInt((h - 1) * -static_cast<double>(pan));
        return {centre + 1 - (n > 1 ? n : 1), centre + 1};
    }
    if (pan > 0.0f) {
        const int n = roundToInt((h - 1) * static_cast<double>(pan));
        return {centre, centre + (n > 1 ? n : 1)};
    }
    return {centre, centre + 1};
}

CStr knobPercentText(int value, int max) {
    const double n = max != 0 ? static_cast<double>(value) / max : 0.0;
    return intToStr(roundToInt(n * 100.0)) + CStr("%");
}

// The division and the multiplication cancel, so the number shown is the value itself; a max of 0
// gives 0 instead of dividing by it.
CStr panKnobText(int value, int max) {
    if (value == 0) return CStr("C");
    const double n = max != 0 ? static_cast<double>(value) / max : 0.0;
    if (value < 0) return CStr("L") + intToStr(roundToInt(-(n * max)));
    return CStr("R") + intToStr(roundToInt(n * max));
}

// Maps the range onto frames 0 to frames - 1: value 0 in -64..64 with 65 frames is 0.5 * 64 =
// frame 32. Values outside the range are held at the end frames, and an empty range gives frame 0.
int knobFrame(int value, int min, int max, int frames) {
    if (max <= min || frames < 1) return 0;
    const int f = roundToInt(static_cast<double>(value - min) / (max - min) * (frames - 1));
    return f < 0 ? 0 : f >= frames ? frames - 1 : f;
}

// Works from the press position and the value at the press, so rounding does not add up over a
// drag. Pressed at 100 and now at 80, a start of 10 becomes 20.
int knobDragValue(int pressY, int y, int startValue, int min, int max) {
    const int v = roundToInt((pressY - y) * 0.5) + startValue;
    return v < min ? min : v > max ? max : v;
}

// On false *value is left untouched. Unreadable text counts as 0 and is then clamped, so a range
// starting at 1 tenth gives 0.1.
bool eqTenthsFromText(const char* text, int minTenths, int maxTenths, float* value) {
    // An infinite reading is a limit like any large one; NaN would reach
    // the filter, so it is refused.
    const double v = readNumber(text);
    if (std::isnan(v)) return false;
    *value = static_cast<float>(limit(v, minTenths * 0.1, maxTenths * 0.1));
    return true;
}

CStr tenthsText(int tenths) { return format("%0.1f", tenths * 0.1); }

int frequencyStep(int hz) {
    const int s = roundToInt(hz * 0.025);
    return s > 1 ? s : 1;
}

// Entries are stored in reverse band order: band 0 is entry 3 and starts at index 15, band 3 is
// entry 0 and starts at 3.
int eqParamIndex(int bandNumber, int field) { return 3 + eqEntryOfBand(bandNumber) * 4 + field; }
