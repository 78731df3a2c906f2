/*
 * Maps command names to indices and back, and does the tick arithmetic and program edits behind
 * some of the commands. The beat, range and zoom helpers only calculate and leave the song alone,
 * while barsAtLocators and splitAtSongPosition work on the sequencer's current program and do
 * nothing without one. Ticks are worked out in 64 bits or as doubles and limited before they are
 * narrowed to int32.
 */
#include "arrangement/song_commands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "arrangement/tick_scale.h"
#include "editing/event_insert.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/bar_edits.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/part_operations.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

// The order must match CSongCommand, since an entry's position is its index. A list that is too
// short still compiles and leaves null pointers at its end, which strcmp must not be given.
const char* const kCommandNames[kSongCommandCount] = {
    "rename", "duplicate", "append", "selectAll", "selectInvert", "editinplace", "edit", "editexternal", "mute",
    "solo", "mutepart", "delete", "zoomin", "zoomout", "opencomp", "splitatcursor", "insertbars", "removebars",
    "leftlocator", "rightlocator", "playselection", "loopselection", "chstrip", "addtrack", "zoomselection",
    "quantize", "preview", "showparams", "priorprog", "nextprog", "snap", "snapPrior", "snapNext", "autoscroll",
    "nextbeat", "priorbeat", "octdown", "octup", "freeze", "glue", "unghost", "objectbar", "controlmap", "timesig",
    "timesig-add", "tempo-track", "markers", "cut", "copy", "paste", "addmarker", "deletemarker", "nextmarker",
    "priormarker", "bounce", "crossfade", "steprec", "trackzoomin", "trackzoomout",
};

}  // namespace

int32_t songCommandIndex(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < kSongCommandCount; ++i)
        if (std::strcmp(kCommandNames[i], name) == 0) return i;
    return -1;
}

const char* songCommandName(int32_t index) {
    return index >= 0 && index < kSongCommandCount ? kCommandNames[index] : "";
}

int32_t beatStepTick(double position, int32_t direction) {
    // NaN fails these comparisons too and becomes 0 before the integer cast.
    const double p = position > 0.0 && position < kMaxSongTick ? position : 0.0;
    // From 2000 the beat is 1920, so a step on gives 2880 and a step back 960, not 1920.
    const int64_t beat = static_cast<int64_t>(std::floor(p / 960.0)) * 960;
    const int64_t t = beat + (direction > 0 ? 960 : -960);
    return t < 0 ? 0 : (t > kMaxSongTick ? kMaxSongTick : static_cast<int32_t>(t));
}

bool selectionRange(CSequencer* seq, CList* lanes, bool allWhenNone, int32_t* begin, int32_t* end) {
    if (!seq || !lanes) return false;
    // The first pass looks at selected parts; the second, over every part, runs only when the
    // first found no range and the caller allows it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool all = pass == 1;
        if (all && !allWhenNone) break;
        // Starting from the opposite extremes makes the b < a test fail when no part was counted.
        // Parts of zero length alone fail it as well, and the outputs then stay unwritten.
        int64_t b = INT64_MAX, a = INT64_MIN;
        for (CLane* l : listItems<CLane>(*lanes))
            for (CPart* p : listItems<CPart>(l->parts)) {
                if (!all && !(p->flags & kPartSelected)) continue;
                b = p->start < b ? p->start : b;
                const int64_t e = static_cast<int64_t>(p->start) + seq->partLength(p);
                a = e > a ? e : a;
            }
        if (b < a) {
            *begin = static_cast<int32_t>(b);
            *end = a > kMaxSongTick ? kMaxSongTick : static_cast<int32_t>(a);
            return true;
        }
    }
    return false;
}

bool zoomForRange(int32_t begin, int32_t end, int32_t gridWidth, float* zoom, int32_t* scroll) {
    if (end <= begin || gridWidth <= 16) return false;
    // For 3840 ticks and a grid of 416 pixels this is 4 quarters in 400 pixels, so 100 pixels per
    // quarter before clampZoom.
    const double quarters = (static_cast<double>(end) - begin) / 960.0;
    const float z = clampZoom(static_cast<float>((gridWidth - 16) / quarters), kDefaultZoom);
    // The start's pixel is cut down here, not rounded as the painters round
    // it; a song's ticks at any zoom stay far inside int64.
    const int64_t x = static_cast<int64_t>(static_cast<double>(begin) / 960.0 * z) - 8;
    *zoom = z;
    *scroll = clampCoord(x < 0 ? 0 : x);
    return true;
}

bool barsAtLocators(CSequencer* seq, bool remove) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return false;
    const int64_t n = static_cast<int64_t>(p->loopEnd) - p->loopStart;
    // Locators in reverse order give a negative length and end here like equal ones.
    if (n < 1) {
        seq->showMessage(seq->getName(), CStr(kSetLocatorsText));
        return false;
    }
    const int32_t count = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
    return remove ? removeBars(seq, p, p->loopStart, count) : insertBars(seq, p, p->loopStart, count);
}

void splitAtSongPosition(CSequencer* seq) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p || !seq->project) return;
    const double at = std::floor(static_cast<double>(p->position));
    // Limited while still a double, because converting one beyond the int32 range is undefined.
    const int32_t t = at > 0.0 ? (at < kMaxSongTick ? static_cast<int32_t>(at) : kMaxSongTick) : 0;
    // From here the step is open, so each path has to reach the commit at the end; don't return in
    // between.
    CUndoAction* step = seq->project->beginUndoStep(CStr("Split"), seq, 0x1080);
    // A part open in its track is being edited: only its selected events
    // are cut. With none selected nothing is (the empty step goes), not
    // every event, as the event split would do without a selection.
    CPart* single = seq->singleSelectedPart();
    if (single) {
        if (single->rootPart()->countSelectedEvents() > 0) {
            // Turns the song tick into the part's own event time: tick 5760 in a part with start
            // 3840 and offset 960 gives 960. It is negative when the song position lies before
            // that origin.
            const int64_t position = static_cast<int64_t>(t) - single->start - single->offset;
            splitEventsAt(seq, single, static_cast<int32_t>(position < INT32_MIN ? INT32_MIN : position), step);
        }
    } else {
        // Every lane of the program, a closed folder's too (as the bar
        // commands cut every lane).
        std::vector<CLane*> lanes;
        for (CLane* l : listItems<CLane>(p->lanes)) lanes.push_back(l);
        recordSplitAt(seq, lanes, t, step);
    }
    seq->project->commitUndoStep(step, false);
}
