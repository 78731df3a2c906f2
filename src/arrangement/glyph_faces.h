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
    kGlyphZoomSelection = -6,
    kGlyphZoomOut = -5,
    kGlyphZoom = -4,
    kGlyphZoomIn = -3,
    kGlyphMute = 0,
    kGlyphSolo = 1,
    kGlyphAddLane = 3,
    kGlyphShowLanes = 4,
    kGlyphLaneBypass = 5,
    kGlyphStackLanes = 6,
    kGlyphShorter = 11,
    kGlyphLonger = 12,
    kGlyphMoveLeft = 13,
    kGlyphMoveRight = 14,
    kGlyphCloseLanes = 18,
    kGlyphOpenLanes = 19,
    kGlyphSnap = 20,
    kGlyphTriplet = 21,
    kGlyphDotted = 22,
    kGlyphRelativeSnap = 23,
    kGlyphMuteAll = 25,
    kGlyphSoloAll = 26,
    kGlyphMonitor = 27,
    kGlyphPadName = 30,
    kGlyphPadRow = 31,
    kGlyphMixerStrip = 32,
    kGlyphObjectBar = 33,
    kGlyphMarkerTrack = 34,
    kGlyphAddTrack = 35,
    kGlyphTimeSigTrack = 38,
    kGlyphTempoTrack = 39,
    kGlyphTransposeUp = 41,
    kGlyphTransposeDown = 42,
    kGlyphOctaveUp = 43,
    kGlyphOctaveDown = 44,
};

struct CGlyphState {
    CSequencer* sequencer = nullptr;
    CLane* lane = nullptr;
    CTrack* track = nullptr;
    CControllerLane* controllerLane = nullptr;
};

// True when the glyph's face is the pushed element ("trackcontrolspushed",
// or "toolbarcontrolspushed" for the toolbar's switches: snap, triplet,
// dotted and the view options) for the model's state now; false for
// glyphs without a pushed face.
bool glyphPushed(int32_t glyph, const CGlyphState& state);
// Whether some lane of the current program has the mute (muted asked) or
// solo (soloed asked) bit; false without a current program.
bool anyLaneFlagged(CSequencer* sequencer, bool muted, bool soloed);
// A drum pad's name without its file extension ("kick.wav" gives "kick").
CStr padDisplayName(const CStr& name);
