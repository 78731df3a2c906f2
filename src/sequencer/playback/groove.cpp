// The groove shift of a note: notes move towards the swung position of the
// nearest step of the track's groove pattern, by the groove's amount.
#include "framework/base/geometry.h"
#include "sequencer/model/track.h"

int32_t grooveOffset(const CGroove& groove, int32_t t) {
    if (!(groove.amount > 0.0f || groove.amount < 0.0f)) return 0;  // also NaN
    const int32_t n = clampInt(groove.steps, 1, kGrooveSteps);
    const int64_t L = groove.stepLength;
    if (L <= 0) return 0;
    const int64_t period = n * L;
    int64_t base = (t >= 0 ? t / period : -((-static_cast<int64_t>(t) + period - 1) / period)) * period;
    int64_t r = t - base;
    int64_t target = t;
    for (int32_t i = 0; i < n; i++) {
        if (r < L / 2) {
            target = base + roundToInt(static_cast<double>(L) * groove.offsets[i]);
            break;
        }
        if (r < L) {
            // The second half of a step belongs to the next step, and takes
            // that step's offset.
            target = base + L + roundToInt(static_cast<double>(L) * groove.offsets[(i + 1) % n]);
            break;
        }
        base += L;
        r -= L;
    }
    return roundToInt(static_cast<double>(target - t) * groove.amount);
}
