#include "arrangement/win/song_track_strip.h"

#include "engine/channel.h"
#include "engine/project.h"
#include "framework/gui/window.h"
#include "mixer/strip_row_plan.h"
#include "mixer/track_strip_plan.h"
#include "mixer/win/track_strip.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kCompactStripWidth = 82;

}  // namespace

CSongTrackStrip::CSongTrackStrip(CWindow* window, CSequencer* s)
    : CMixerStrips(window, s ? s->project : nullptr, nullptr), seq(s) {
    name = "track strip";
    sectionBits = &bits;
}

void CSongTrackStrip::rebuild() {
    letGoOfStalePress();
    if (holdsPressedControl()) {
        rebuildPending = true;
        return;
    }
    rebuildPending = false;
    ++rebuilds;
    // What the strip shows is copied while no step changes the song (the
    // track's targets and channel lists); the widgets are built from the
    // copy without the lock, each slot list copying its own items.
    const int32_t wasLarge = shownKey.large;
    CTrackStripPlan plan;
    {
        CProjectReadLock lock(project);
        built.take(project);
        shownKey = songStripKey(seq, bits);
        if (shownKey.track) plan = planTrackStrip(shownKey.track);
    }
    deleteStrips();
    const CSongStripKey& k = shownKey;
    // The column is 86 or 168 wide: the window lays itself out again.
    if (k.large != wasLarge && rebuilds > 1 && window) window->resize();
    stripBottom = 0;
    if (k.track && k.large) {
        stripBottom = buildTrackStrip(this, content, k.track, plan, 0, 0, content->width);
    } else if (!k.large && k.comp) {
        // The compact strip under a header naming its component; without a
        // channel the header alone (the sequencer's).
        buildSingleHeader(k.comp, kCompactStripWidth);
        if (k.track && k.channel) {
            const int rows = k.inserts > 2 ? k.inserts : 2;
            stripBottom = buildMixerStrip(this, content, k.comp, k.channel, 0, kHeaderRowHeight, kCompactStripWidth,
                                          rows, 1, k.track);
        }
    }
    content->layout();
    repaint();
}

int CSongTrackStrip::update() {
    if (!visible || !window) return 0;
    if (rebuildPending || !built.current() || !(songStripKey(seq, bits) == shownKey)) {
        rebuild();
        return rebuildPending ? 0 : -1;
    }
    return repaintChanged();
}
