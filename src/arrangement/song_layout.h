#pragma once
// Where the song window's children sit: a table computed from the window
// size, the song's option bytes and its named view values, so that the
// window (win/) and the tests place them alike.

#include <cstdint>

class CProject;

struct CLayoutBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    int32_t right() const { return x + width; }
    int32_t bottom() const { return y + height; }
};

struct CSongLayoutInput {
    int32_t width = 0, height = 0;  // the window's client area
    int32_t top = 0;                // under the menu bar, toolbar and divider
    const uint8_t* options = nullptr;  // the sequencer's 32 option bytes
    int32_t stripBarHeight = 0;
    int32_t mixerPanel = 0;         // named value "mixer-panel"
    int32_t tracksWidth = 128;      // named value "tracks-width"
    int32_t selectorWidth = 144;    // settings "prog.tabs"
    bool patternMode = false;
    bool programSelector = true;
};

struct CSongLayout {
    CLayoutBox stripBar, objectBar, markerPanel, timeSigPanel, tempoPanel, mixerStrip;
    CLayoutBox trackList, trackSplitter, muteSoloBar, spacerBar, patternPanel;
    CLayoutBox timeRuler, grid, programSelector, selectorSplitter, hScroll, vScroll, editBar;
    // Where the inner widgets of the marker, time-signature and tempo rows
    // start (right of the track list column).
    int32_t sideInnerX = 0;
};

// Sizes of the fixed parts.
constexpr int32_t kRulerHeight = 23;
constexpr int32_t kSideRowHeight = 24;
constexpr int32_t kScrollSize = 16;
constexpr int32_t kSplitterWidth = 4;
constexpr int32_t kMixerNarrow = 86;
constexpr int32_t kMixerWide = 168;
constexpr int32_t kMaxViewWidth = 4000;

void computeSongLayout(const CSongLayoutInput& in, CSongLayout* out);

// A named view value of the song, or def: the first item of that exact
// name. Values from a file are held to lo..hi.
int32_t lookupViewValue(CProject* project, const char* name, int32_t def);
int32_t viewValueInRange(CProject* project, const char* name, int32_t def, int32_t lo, int32_t hi);
// The track list's width after its splitter was dragged to w: below 40 it
// collapses to 0.
int32_t trackListWidthAfterDrag(int32_t w);
// The edit state's zoom once the song's options give theirs: the options'
// zoom when it is a usable number above 0, else the current one.
float viewZoomFromOptions(const uint8_t* options, float current);
// A scroll position from the options, held to 0..kMaxCoord.
int32_t viewScrollFromOptions(const uint8_t* options, int at);
