#pragma once
// Small arithmetic the editing functions share: clamps that take NaN to the
// lower end, and conversions that compute wide and clamp into int32 (ticks
// from pixels at tiny zooms, frames times tempo), so no result wraps.

#include <cmath>
#include <cstdint>

inline float clampReal(float v, float lo, float hi) {
    if (!(v >= lo)) return lo;  // also NaN
    return v > hi ? hi : v;
}

inline int32_t clampInt64(int64_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : static_cast<int32_t>(v);
}

// A double into int32, truncated toward zero; NaN gives 0.
inline int32_t clampToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The nearest integer (halves away from zero), clamped; NaN gives 0.
inline int32_t roundClamped(double v) { return clampToInt(v < 0 ? v - 0.5 : v + 0.5); }

inline int32_t floorClamped(double v) { return clampToInt(std::floor(v)); }

// Ticks of a pixel distance at the zoom (pixels per quarter note), truncated.
inline int32_t pixelsToTicks(int64_t pixels, double zoom) {
    if (!(zoom > 0.0)) return 0;
    return clampToInt(static_cast<double>(pixels) * 960.0 / zoom);
}
// Pixels of a tick distance, truncated.
inline int32_t ticksToPixels(int64_t ticks, double zoom) {
    if (!(zoom > 0.0)) return 0;
    return clampToInt(static_cast<double>(ticks) * zoom / 960.0);
}

inline int32_t addClamped(int32_t a, int64_t b) { return clampInt64(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX); }
