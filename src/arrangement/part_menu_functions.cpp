#include "arrangement/part_menu_functions.h"

#include <algorithm>
#include <cmath>

#include "engine/list_items.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

std::vector<CPartFunctionEntry> partMenuProcessEntries(CSequencer* seq, const CStr& editorPath, bool editorExists) {
    if (!seq) return {};
    int32_t kind = 0;
    for (CLane* l : listItems<CLane>(seq->currentLanes()))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected)) continue;
            if (kind && kind != p->type) return {};
            kind = p->type;
        }
    switch (kind) {
    case kPartMidi: return midiFunctionEntries(summarizeParts(seq));
    case kPartDrum: return drumFunctionEntries();
    case kPartAudio: return audioFunctionEntries(summarizeParts(seq), editorPath, editorExists);
    default: return {};
    }
}

int32_t partMenuChordKey(int32_t noteScroll, int32_t laneOriginY, int32_t y, int32_t rowHeight) {
    if (rowHeight <= 0) return 60;
    const int64_t row = (static_cast<int64_t>(noteScroll) + laneOriginY + y) / rowHeight;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(127, 127 - row)));
}

int32_t partMenuChordTick(int32_t x, int32_t partOriginX, double zoom, int32_t snapStep) {
    if (zoom <= 0) return 0;
    const double t = std::round((static_cast<double>(x) - partOriginX) * 960.0 / zoom);
    if (!(t > 0)) return 0;
    const int64_t tick = static_cast<int64_t>(std::min(t, 2147483647.0));
    const int64_t step = snapStep > 0 ? snapStep : 1;
    return static_cast<int32_t>(tick / step * step);
}
