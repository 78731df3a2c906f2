#pragma once
// The value of a curve segment at t in 0..1: mode 0 bends the line from
// `from` to `to` by shape (-1..1, 0 straight), mode 1 holds `from`, any other
// mode gives 0. The envelopes' stages and the song's automation use it.
namespace instruments {
float curveValue(int mode, float from, float to, float t, float shape);
}
