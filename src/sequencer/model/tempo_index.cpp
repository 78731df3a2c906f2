/*
 * Keeps tempo changes in a sorted array with running sums, so ticks become samples by binary
 * search instead of a walk. The way back walks the changes inside the span, because it truncates
 * at each of them. Both use 960 ticks per quarter note: a tick lasts 60 / (960 * bpm) seconds,
 * hence the factor 16.
 */
#include "tempo_index.h"

#include <algorithm>
#include <cmath>

#include "engine/list_items.h"
#include "engine/project.h"
#include "song_parts.h"

namespace {
// Keeps zero and NaN out of the divisions by bpm; NaN fails both comparisons.
double usableBpm(float bpm) { return bpm >= 1.0f && bpm <= 1000.0f ? bpm : 120.0; }
double truncated(double v) { return std::trunc(v); }
}  // namespace

float clampTempo(float bpm, float old) {
    if (!std::isfinite(bpm)) return old;
    return bpm < kMinTempo ? kMinTempo : bpm > kMaxTempo ? kMaxTempo : bpm;
}

void CTempoIndex::rebuild(CList& tempos) {
    std::vector<Entry> next;
    next.reserve(static_cast<size_t>(tempos.count));
    for (CTempoPart* t : listItems<CTempoPart>(tempos)) next.push_back({t->start, usableBpm(t->bpm), 0.0, t});
    // Stable, so of changes sharing a start the later one in the list sets the tempo from there.
    std::stable_sort(next.begin(), next.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
    // With 120 bpm at 0 and 60 at 1920, the second entry gets 1920 / 120 = 16 units, one second of
    // sound.
    for (size_t i = 1; i < next.size(); ++i)
        next[i].units = next[i - 1].units + (static_cast<double>(next[i].start) - next[i - 1].start) / next[i - 1].bpm;
    entries.swap(next);
}

int32_t CTempoIndex::lastAtOrBefore(double tick) const {
    auto it = std::upper_bound(entries.begin(), entries.end(), tick,
                               [](double t, const Entry& e) { return t < static_cast<double>(e.start); });
    return static_cast<int32_t>(it - entries.begin()) - 1;
}

double CTempoIndex::unitsAt(double tick, double T0) const {
    if (entries.empty()) return tick / T0;
    const int32_t k = lastAtOrBefore(tick);
    if (k < 0) return (tick - entries[0].start) / T0;
    const Entry& e = entries[static_cast<size_t>(k)];
    return e.units + (tick - e.start) / e.bpm;
}

double CTempoIndex::ticksToSamples(int32_t a, int32_t b, double R, double T0) const {
    if (b == 0) return 0.0;
    const double from = a;
    const double units = unitsAt(from + b, T0) - unitsAt(from, T0);
    return units * R / 16.0;
}

double CTempoIndex::samplesToTicks(double a, double s, double R, double T0) const {
    // Changes at or before the start only set the tempo.
    const int32_t k = lastAtOrBefore(a);
    double T = k >= 0 ? entries[static_cast<size_t>(k)].bpm : T0;
    double ticks = 0.0;
    for (size_t i = static_cast<size_t>(k + 1); i < entries.size(); ++i) {
        const double g = entries[i].start;
        // In that map, 66150 samples from 0 at 44100 use 44100 up to tick 1920; the other 22050 at
        // 60 bpm add 480, giving 2400.
        double u = truncated(truncated(g - a) * R / (T * 16.0));
        if (u > s) u = truncated(s);
        if (u > 0) {
            ticks = truncated(u * 16.0 * T / R + ticks);
            s -= u;
            a = g;
        }
        if (s <= 0) break;
        T = entries[i].bpm;
    }
    if (s > 0 && truncated(s) > 0) return truncated(truncated(s) * 16.0 * T / R + ticks);
    return ticks;
}
