#pragma once
// The state a glyph button of the song window shows, read from the model
// at every paint: whether its face is the pushed one, and the texts that
// some glyphs draw.

#include <cstdint>

#include "framework/base/str.h"

class CControllerLane;
class CLane;
class CSequencer;
class CTrack;

// Glyph numbers of the song window's buttons.
enum CGlyph : int32_t {
    kGlyphMute = 0,
    kGlyphSolo = 1,
    kGlyphAddLane = 3,
    kGlyphShowLanes = 4,
    kGlyphLaneBypass = 5,
    kGlyphStackLanes = 6,
    kGlyphCloseLanes = 18,
    kGlyphOpenLanes = 19,
    kGlyphMuteAll = 25,
    kGlyphSoloAll = 26,
    kGlyphMonitor = 27,
    kGlyphPadName = 30,
    kGlyphPadRow = 31,
};

struct CGlyphState {
    CSequencer* sequencer = nullptr;
    CLane* lane = nullptr;
    CTrack* track = nullptr;
    CControllerLane* controllerLane = nullptr;
};

// True when the glyph's face is the pushed element ("trackcontrolspushed")
// for the model's state now; false for glyphs without a pushed face.
bool glyphPushed(int32_t glyph, const CGlyphState& state);
// Whether some lane of the current program has the mute (muted asked) or
// solo (soloed asked) bit; false without a current program.
bool anyLaneFlagged(CSequencer* sequencer, bool muted, bool soloed);
// A drum pad's name without its file extension ("kick.wav" gives "kick").
CStr padDisplayName(const CStr& name);
