#pragma once
// Auto-scrolling while a drag holds the mouse outside the grid: which way
// and how far one idle scrolls, from the pressed control, the running edit
// and the mouse position relative to the grid.

#include <cstdint>

struct CAutoScrollInput {
    bool onRuler = false;      // the time ruler is pressed (else the grid)
    int32_t kind = 0;          // the edit kind
    int32_t modifiers = 0;     // of the press
    int32_t laneKind = 0;
    int32_t mx = 0, my = 0;    // mouse, relative to the grid
    int32_t gridWidth = 0, gridHeight = 0;
    // A note edit in an instrument track's open lane area: its row.
    bool noteTrack = false;
    int32_t vScroll = 0;       // the vertical scroll position
    int32_t rowTop = 0;        // content y of the track's row
    int32_t mainRowHeight = 0; // the track's own area (open height)
};

struct CAutoScroll {
    int32_t dx = 0, dy = 0;    // pixels this idle
    bool noteScroll = false;   // dy scrolls the track's note view (by dy / 2)
};

CAutoScroll autoScrollStep(const CAutoScrollInput& in);
// The edits of a time area that follow the pointer out of it (the part
// editor's lanes as well): not a move dragged with Alt.
bool editFollowsPointer(int32_t kind, int32_t modifiers);
