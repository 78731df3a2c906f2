/*
 * Finds the part under a horizontal position in a lane and tells whether its body or an edge was
 * met. hitTestPart() turns each part's ticks into pixels, keeps the topmost part that covers x and
 * hands that part's box to partZoneAt().
 */
#include "part_hit_test.h"

#include <cmath>

#include "engine/list_items.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

// x(t) truncated, held to what a coordinate can be.
int32_t xOf(int64_t tick, double zoom) {
    // Zoom is pixels per 960 ticks: tick 1440 at zoom 40 gives 60. The negated test below also
    // catches a NaN, which must not reach the cast.
    const double v = std::trunc(static_cast<double>(tick) * zoom / 960.0);
    if (!(v > -1.0e9)) return -1000000000;
    if (v > 1.0e9) return 1000000000;
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t partEdgeWidth(int32_t x1, int32_t x2) {
    // A box 30 wide gives 6, one of 40 or more gives 8, and one of 4 gives 0.
    const int64_t w = (static_cast<int64_t>(x2) - x1) / 5;
    return w > 8 ? 8 : (w < 0 ? 0 : static_cast<int32_t>(w));
}

int32_t partZoneAt(int32_t x, int32_t x1, int32_t x2, bool edges) {
    if (!edges) return kPartBody;
    const int32_t e = partEdgeWidth(x1, x2);
    if (static_cast<int64_t>(x) - x1 < e) return kPartStartEdge;
    if (static_cast<int64_t>(x2) - x < e) return kPartEndEdge;
    return kPartBody;
}

CPart* hitTestPart(CSequencer* seq, CLane* lane, int32_t x, double zoom, bool edges, int32_t* zone) {
    if (zone) *zone = kPartBody;
    if (!seq || !lane || !(zoom > 0.0)) return nullptr;
    CPart* best = nullptr;
    int64_t bestLayer = -1;
    int32_t bx1 = 0, bx2 = 0;
    const int64_t n = lane->parts.count;
    int64_t i = 0;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        // Adding the part count lifts selected parts over all others: of three parts, a selected
        // first one gets 3 and beats an unselected last one at 2.
        const int64_t layer = ((p->flags & kPartSelected) ? n : 0) + i++;
        const int32_t x1 = xOf(p->start, zoom);
        const int32_t x2 = xOf(static_cast<int64_t>(p->start) + seq->partLength(p), zoom);
        if (x < x1 || x >= x2 || layer < bestLayer) continue;
        best = p;
        bestLayer = layer;
        bx1 = x1;
        bx2 = x2;
    }
    if (best && zone) *zone = partZoneAt(x, bx1, bx2, edges);
    return best;
}
