/*
 * Converts between song ticks and grid pixels and keeps zooms, coordinates and the follow scroll
 * within range. Results are worked out in double or 64 bits and limited before they are narrowed,
 * because a late tick at a high zoom does not fit in 32 bits.
 */
#include "tick_scale.h"

#include <cmath>

float clampZoom(float zoom, float fallback) {
    if (!std::isfinite(zoom) || zoom <= 0.0f) return fallback;
    if (zoom < kMinZoom) return kMinZoom;
    if (zoom > kMaxZoom) return kMaxZoom;
    return zoom;
}

namespace {

int64_t roundWide(double v) {
    // 2^62 bounds every value a song and a zoom give; NaN is 0.
    if (!(v == v)) return 0;
    // Converting a double outside the range of int64_t is undefined, so the limit must come before
    // the cast.
    if (v > 4.0e18) return INT64_C(4000000000000000000);
    if (v < -4.0e18) return -INT64_C(4000000000000000000);
    return static_cast<int64_t>(std::floor(v + 0.5));
}

}  // namespace

int64_t tickToPixel(double ticks, double zoom) { return roundWide(ticks / 960.0 * zoom); }

// At zoom 100, pixel 1 is 9.6 ticks: 10 when rounded, 9 when truncated. The negated comparisons
// also catch NaN.
int32_t pixelToTick(int64_t x, double zoom, bool round) {
    if (!(zoom > 0.0)) return 0;
    const double t = static_cast<double>(x) * 960.0 / zoom;
    const double v = round ? std::floor(t + 0.5) : std::trunc(t);
    if (!(v > 0.0)) return 0;
    if (v >= kMaxSongTick) return kMaxSongTick;
    return static_cast<int32_t>(v);
}

int32_t clampCoord(int64_t v) {
    if (v > kMaxCoord) return kMaxCoord;
    if (v < -kMaxCoord) return -kMaxCoord;
    return static_cast<int32_t>(v);
}

// At zoom 64 with s 0 and w 800, tick 12480 lies at pixel 832, so the scroll becomes 832 - 800 +
// 600 = 632 and the position shows 200 pixels in.
int32_t followScrollX(int32_t s, int32_t w, double p, float zoom) {
    if (!(p > 0.0)) p = 0.0;
    if (p > kMaxSongTick) p = kMaxSongTick;
    const double z = zoom;
    const int64_t q = static_cast<int64_t>(std::floor(p + 0.5)) / 960 * 960;
    const double pq = static_cast<double>(q) / 960.0 * z;
    const double pp = p / 960.0 * z;
    int64_t x = s;
    if (pq < s)
        x = roundWide(pq);
    else if (pp > static_cast<double>(s) + w)
        x = roundWide(pp - w + static_cast<double>((3 * static_cast<int64_t>(w)) / 4));
    if (x < 0) x = 0;
    return clampCoord(x);
}
