#pragma once
// Ticks and grid pixels of the song view: x = ticks / 960 x zoom, zoom in
// pixels per quarter note. At the zoom limits a song's ticks reach far past
// what an int holds in pixels, so conversions are computed wide and held
// to what the song can hold.

#include <cstdint>

constexpr int32_t kMaxSongTick = 2000000000;
constexpr float kMinZoom = 0.001f;
constexpr float kMaxZoom = 65565.0f;
constexpr float kDefaultZoom = 64.0f;
// Screen coordinates handed to painters stay well inside int.
constexpr int32_t kMaxCoord = 1 << 30;

// A zoom from a file or a gesture: the fallback when it is not a positive
// finite number, else held to kMinZoom..kMaxZoom.
float clampZoom(float zoom, float fallback);
// round(ticks / 960 x zoom), wide.
int64_t tickToPixel(double ticks, double zoom);
// ticks = x x 960 / zoom, rounded (floor(v + 0.5)) or truncated, held to
// 0..kMaxSongTick.
int32_t pixelToTick(int64_t x, double zoom, bool round);
// A wide pixel value held to -kMaxCoord..kMaxCoord.
int32_t clampCoord(int64_t v);

// Where the horizontal scroll goes to follow the song position p (ticks)
// from scroll s in a grid w pixels wide: back to the start of p's quarter
// when that lies left of the view, a quarter of the width in from the left
// when p lies right of it, else s.
int32_t followScrollX(int32_t s, int32_t w, double p, float zoom);
