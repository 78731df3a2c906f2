#pragma once
// Integer geometry values and small arithmetic helpers. right and bottom are
// exclusive coordinates, not sizes.

#include <cstdint>

struct CRect {
    int32_t left, top, right, bottom;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

struct CPoint {
    int32_t x, y;
};

inline CRect makeRect(int32_t l, int32_t t, int32_t r, int32_t b) { return CRect{l, t, r, b}; }
inline CRect adjustRect(CRect r, int32_t dl, int32_t dt, int32_t dr, int32_t db) {
    return CRect{r.left + dl, r.top + dt, r.right + dr, r.bottom + db};
}
inline CPoint makePoint(int32_t x, int32_t y) { return CPoint{x, y}; }
inline CPoint addPoints(CPoint a, CPoint b) { return CPoint{a.x + b.x, a.y + b.y}; }

inline int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
// The lower bound is tested first, so lo wins when lo > hi.
inline int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clampFloat(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Halves round up, also below zero: -2.5 gives -2.
int32_t roundToInt(double x);
inline int32_t* addTo(int32_t* p, int32_t n) { *p += n; return p; }
inline int32_t* subtractFrom(int32_t* p, int32_t n) { *p -= n; return p; }
inline void orderPair(int32_t* a, int32_t* b) {
    if (*b < *a) { int32_t t = *a; *a = *b; *b = t; }
}
