/*
 * Turns the song window's size, option bytes and view values into one box per child widget. Rows
 * are stacked downward with a running y, then columns are laid from left to right with a running
 * x. Each step starts where the one before it ended, so the order of the steps is itself the
 * layout. The smaller functions read or limit single view values, and nothing here keeps state
 * between calls.
 */
#include "song_layout.h"

#include <initializer_list>

#include "engine/project.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/sequencer.h"
#include "tick_scale.h"

namespace {

// A null table reads as every option off. The index is not checked, so it must lie within the
// table.
bool opt(const uint8_t* o, int at) { return o && o[at] != 0; }

}  // namespace

void computeSongLayout(const CSongLayoutInput& in, CSongLayout* out) {
    CSongLayout& l = *out;
    // Starting from the defaults keeps a reused output from carrying over old values, such as the
    // height of a row that is now hidden.
    l = CSongLayout();
    const uint8_t* o = in.options;
    const int32_t W = in.width > 0 ? in.width : 0, H = in.height > 0 ? in.height : 0;
    int32_t y = in.top;
    l.stripBar.visible = opt(o, kOptObjectBar2) || opt(o, kOptObjectBar);
    l.stripBar.y = y;
    l.stripBar.height = l.stripBar.visible ? in.stripBarHeight : 0;
    l.stripBar.width = W;
    y += l.stripBar.height;
    // Kept apart from y because the mixer strip starts here, beside the marker, time signature and
    // tempo rows, while the ruler starts below them.
    const int32_t y0 = y;
    l.objectBar.visible = opt(o, kOptObjectBar);
    l.markerPanel.visible = opt(o, kOptMarkerTrack);
    if (l.markerPanel.visible) {
        l.markerPanel.y = y;
        l.markerPanel.height = in.patternMode ? 2 * kSideRowHeight : kSideRowHeight;
        y += l.markerPanel.height;
    }
    l.timeSigPanel.visible = opt(o, kOptTimeSigTrack);
    if (l.timeSigPanel.visible) {
        l.timeSigPanel.y = y;
        l.timeSigPanel.height = kSideRowHeight;
        y += kSideRowHeight;
    }
    l.tempoPanel.visible = opt(o, kOptTempoTrack);
    if (l.tempoPanel.visible) {
        l.tempoPanel.y = y;
        l.tempoPanel.height = kSideRowHeight;
        y += kSideRowHeight;
    }
    const int32_t rulerY = y;
    int32_t x = 0;
    l.mixerStrip.visible = opt(o, kOptMixerStrip);
    if (l.mixerStrip.visible) {
        l.mixerStrip.width = in.mixerPanel ? kMixerWide : kMixerNarrow;
        l.mixerStrip.y = y0;
        l.mixerStrip.height = H - y0;
        x = l.mixerStrip.width;
    }
    l.patternPanel.visible = false;
    const int32_t gridY = rulerY + kRulerHeight;
    const int32_t tw = in.tracksWidth < 0 ? 0 : (in.tracksWidth > kMaxViewWidth ? kMaxViewWidth : in.tracksWidth);
    // With no option set, top 0 and a 1000 x 600 window, the track list starts at y 23 and is 561
    // high (600 - 23 - 16). A tracks width of 128 then puts the ruler and grid at x 132, past the
    // splitter.
    l.trackList = CLayoutBox{x, gridY, tw, H - gridY - kScrollSize, true};
    x += tw;
    l.trackSplitter = CLayoutBox{x, rulerY, kSplitterWidth, H - rulerY, true};
    x += kSplitterWidth;
    l.muteSoloBar = CLayoutBox{l.trackList.x, rulerY, tw, kRulerHeight, true};
    l.spacerBar = CLayoutBox{l.trackList.x, H - kScrollSize, tw, kScrollSize, true};
    // Counted from the left edge of the rows, which start at the track list's x, so the mixer
    // strip's width must not be added.
    l.sideInnerX = tw + kSplitterWidth;
    for (CLayoutBox* b : {&l.markerPanel, &l.timeSigPanel, &l.tempoPanel}) {
        b->x = l.trackList.x;
        b->width = W - b->x;
    }
    // The bar has no width of its own, but its x decides where the grid and the vertical scroll
    // bar end.
    l.editBar = CLayoutBox{W, rulerY, 0, H - rulerY, true};
    l.timeRuler = CLayoutBox{x, rulerY, W - x, kRulerHeight, true};
    l.grid = CLayoutBox{x, gridY, 0, H - gridY - kScrollSize, true};
    l.programSelector.visible = in.programSelector;
    if (in.programSelector) {
        l.programSelector = CLayoutBox{x, H - kScrollSize, in.selectorWidth, kScrollSize, true};
        x += in.selectorWidth;
        l.selectorSplitter = CLayoutBox{x, H - kScrollSize, kSplitterWidth, kScrollSize, true};
        x += kSplitterWidth;
    } else {
        l.selectorSplitter.visible = false;
    }
    l.hScroll = CLayoutBox{x, H - kScrollSize, W - x - kScrollSize, kScrollSize, true};
    // In the 1000 pixel example the grid is 852 wide (1000 - 132 - 16) and the vertical scroll bar
    // starts at 984. With a 144 pixel selector the horizontal one runs from 280 for 704 pixels, so
    // it ends at 984 too.
    l.grid.width = l.editBar.x - l.grid.x - kScrollSize;
    l.vScroll = CLayoutBox{l.grid.x + l.grid.width, gridY, kScrollSize, H - gridY - kScrollSize, true};
    // A window too small for its columns gives empty boxes, never negative ones.
    for (CLayoutBox* b : {&l.trackList, &l.timeRuler, &l.grid, &l.hScroll, &l.vScroll, &l.trackSplitter,
                          &l.mixerStrip, &l.editBar}) {
        if (b->width < 0) b->width = 0;
        if (b->height < 0) b->height = 0;
    }
}

int32_t lookupViewValue(CProject* project, const char* name, int32_t def) {
    COption* o = project ? findNamedValue(&project->options, CStr(name)) : nullptr;
    return o ? o->value : def;
}

// The limits hold for def as well, so a default outside lo..hi comes back limited.
int32_t viewValueInRange(CProject* project, const char* name, int32_t def, int32_t lo, int32_t hi) {
    const int32_t v = lookupViewValue(project, name, def);
    return v < lo ? lo : (v > hi ? hi : v);
}

int32_t trackListWidthAfterDrag(int32_t w) {
    if (w < 40) return 0;
    return w > kMaxViewWidth ? kMaxViewWidth : w;
}

// A NaN zoom fails the comparison and an infinite one is turned down by clampZoom, so both leave
// the current zoom in place.
float viewZoomFromOptions(const uint8_t* options, float current) {
    if (!options) return current;
    const float z = optionFloat(options, kOptZoom);
    return z > 0.0f ? clampZoom(z, current) : current;
}

int32_t viewScrollFromOptions(const uint8_t* options, int at) {
    if (!options) return 0;
    const int32_t v = optionInt(options, at);
    return v < 0 ? 0 : (v > kMaxCoord ? kMaxCoord : v);
}
