// A damaged song under the song window's pure layer: the first bytes choose
// the zoom (any float, NaN and infinity too), the scroll, the grid size and
// the options (part content shown, every lane area open, every part
// selected, the snap step); the rest is the sequencer's payload, loaded as a
// song. The row table, the grid snapshot with the parts' content and its
// painting, laneAtY, the part hit test and the bar lines then run at
// several zooms. Every call ends, without a
// crash and within memory bounded by the input.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arrangement/bar_lines.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/song_layout.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_rows.h"
#include "editing/paint_sink.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "engine/list_items.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/track.h"
#include "sequencer/model/sequencer.h"

namespace {

// Counts what would be drawn.
class CountingSink : public CPaintSink {
public:
    void setColor(Color) override {}
    void line(int, int, int, int) override { ++n; }
    void fillRect(int, int, int, int) override { ++n; }
    void frameRect(int, int, int, int) override { ++n; }
    void drawText(int, int, int, int, const CStr&, int) override { ++n; }
    long n = 0;
};

float floatAt(const uint8_t* d) {
    float f;
    std::memcpy(&f, d, sizeof f);
    return f;
}

int32_t intAt(const uint8_t* d) {
    int32_t v;
    std::memcpy(&v, d, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 16;
    if (size < kHeader) return 0;
    static CProject* root = [] {
        CProject* p = new CProject(nullptr, true);
        p->setBlockSize(64);
        return p;
    }();
    CSequencer* seq = new CSequencer(root);
    CMemStream stream;
    stream.write(data + kHeader, static_cast<int>(size - kHeader));
    stream.seek(0, 0);
    seq->load(&stream, static_cast<int>(size - kHeader));
    const float zooms[] = {floatAt(data), kMinZoom, kMaxZoom, 64.0f};
    const int32_t scrollX = intAt(data + 4), scrollY = intAt(data + 8);
    const int32_t width = data[12] * 8, height = data[13] * 4;
    const uint8_t view = data[14];
    if (view & 1) seq->options[kOptPartContent] = 1;
    for (CTrack* t : listItems<CTrack>(seq->tracks)) {
        if (view & 2) t->flags |= kTrackRowsOpen;
        if (view & 8) t->laneOverlay = 1;
    }
    if (view & 4)
        if (CProgram* program = seq->currentProgram())
            for (CLane* l : listItems<CLane>(program->lanes))
                for (CPart* p : listItems<CPart>(l->parts)) p->flags |= kPartSelected;
    seq->grid->snapOn = (data[15] & 0x80) != 0;
    seq->grid->setIndex(data[15] & 7);
    seq->grid->triplet = (data[15] & 0x10) != 0;
    CTrackRows rows;
    rows.rebuild(seq);
    CGridSnapshot snap;
    CGridColors colors{};
    for (float z : zooms) {
        seq->editState->zoom = clampZoom(z, kDefaultZoom);
        takeGridSnapshot(&snap, seq, rows, width, height, scrollX, scrollY);
        CountingSink sink;
        paintGridSnapshot(&sink, snap, colors, 0, 0, width, height);
        for (int32_t y = -8; y < rows.contentHeight + 8 && y < 4096; y += 13) rows.laneAtY(y);
        for (int32_t x = 0; x < width; x += 37) partAtPoint(snap, x, height / 2);
        std::vector<int32_t> xs;
        barLinePositions(seq->options[kOptNumerator], seq->options[kOptDenominator], snap.changes, z, scrollX, 0,
                         width, &xs);
        followScrollX(scrollX, width, intAt(data + 4) * 3.0, z);
    }
    CSongLayoutInput in;
    in.width = width;
    in.height = height;
    in.options = seq->options;
    in.tracksWidth = scrollY;
    CSongLayout layout;
    computeSongLayout(in, &layout);
    (void)viewZoomFromOptions(seq->options, 64.0f);
    delete seq;
    return 0;
}
