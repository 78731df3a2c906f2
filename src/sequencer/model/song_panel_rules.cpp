/*
 * Converts between what the strips and the tempo field show and the song's values: text to bpm,
 * pixels to ticks and back, drag distances to steps. Both strip conversions pass the zoom through
 * usableZoom and bound the result before it becomes an int32_t.
 */
#include "song_panel_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tempo_index.h"
#include "time_base.h"

float tempoFieldRead(const char* text, float old) {
    if (!text) return old;
    // As atof: a text that is no number reads as 0 (the range makes it 10).
    const double v = std::strtod(text, nullptr);
    if (std::isnan(v)) return old;
    // Bounded while still a double, because a value beyond float's range has no defined
    // conversion: "1e300" reaches clampTempo as 1e6.
    return clampTempo(static_cast<float>(v < -1e6 ? -1e6 : v > 1e6 ? 1e6 : v), old);
}

CStr tempoFieldText(float bpm, bool editing) {
    char out[48];
    std::snprintf(out, sizeof out, editing ? "%0.2f" : "%0.2f bpm", static_cast<double>(bpm));
    return CStr(out);
}

// The division truncates towards zero: dx 20 with dy -4 gives 3, while 7 pixels either way give 0.
int32_t tempoDragSteps(int32_t dx, int32_t dy) { return (dx - dy) / 8; }

CStr timeSigLabel(int32_t numerator, int32_t denominator, const CStr& name) {
    CStr s = intToStr(numerator) + CStr(" / ") + intToStr(denominator);
    if (!name.isEmpty()) s = s + CStr(" - ") + name;
    return s;
}

namespace {
double usableZoom(float zoom) { return zoom > 0.0f && std::isfinite(zoom) ? zoom : 32.0; }
}  // namespace

int32_t stripTickAt(float zoom, int32_t scroll, int32_t x) {
    const double t = samplesToTicks(static_cast<double>(x) + scroll, usableZoom(zoom));
    return t <= 0.0 ? 0 : t >= 2.0e9 ? 2000000000 : static_cast<int32_t>(t);
}

int32_t stripXOf(float zoom, int32_t scroll, int32_t tick) {
    const double x = ticksToSamples(static_cast<double>(tick), usableZoom(zoom)) - scroll;
    // Rounding down keeps a tick just left of the edge outside it: -0.5 becomes -1, not 0.
    return x < -1.0e6 ? -1000000 : x > 1.0e6 ? 1000000 : static_cast<int32_t>(std::floor(x));
}

int32_t patternSlotAt(const std::vector<int32_t>& widths, int32_t x) {
    if (widths.empty()) return -1;
    int32_t left = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // A negative width, such as a cell not yet laid out, counts as 0: with widths 50, -1, 30,
        // x = 50 gives index 2.
        left += widths[i] > 0 ? widths[i] : 0;
        if (x < left) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(widths.size()) - 1;
}
