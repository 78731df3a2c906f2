/*
 * Reads the model to decide whether a button looks pushed, and shortens pad names for display; it
 * changes and caches nothing. A missing object in CGlyphState gives false, so a caller needs to
 * fill in only what its glyph reads.
 */
#include "glyph_faces.h"

#include <cstring>

#include "engine/list_items.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool anyLaneFlagged(CSequencer* seq, bool muted, bool soloed) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return false;
    for (CLane* l : listItems<CLane>(p->lanes)) {
        const int32_t f = l->readFlags();
        // One asked-for bit on one lane is enough. With neither asked for, no lane can match and
        // the answer is false.
        if ((muted && (f & kLaneMuted)) || (soloed && (f & kLaneSoloed))) return true;
    }
    return false;
}

bool glyphPushed(int32_t glyph, const CGlyphState& s) {
    switch (glyph) {
    case kGlyphMute: return s.lane && (s.lane->readFlags() & kLaneMuted);
    case kGlyphSolo: return s.lane && (s.lane->readFlags() & kLaneSoloed);
    case kGlyphShowLanes: return s.track && s.track->laneStacking != 0;
    case kGlyphLaneBypass: return s.controllerLane && s.controllerLane->muted != 0;
    case kGlyphMuteAll: return anyLaneFlagged(s.sequencer, true, false);
    case kGlyphSoloAll: return anyLaneFlagged(s.sequencer, false, true);
    // Pushed while the track is not monitored.
    case kGlyphMonitor: return s.track && s.track->monitor != 1;
    case kGlyphSnap:
    case kGlyphTriplet:
    case kGlyphDotted: {
        CGrid* g = s.sequencer ? s.sequencer->grid : nullptr;
        if (!g) return false;
        // The three snap switches share the grid lookup, and the glyph number then picks the field
        // to read.
        return (glyph == kGlyphSnap ? g->snapOn : (glyph == kGlyphTriplet ? g->triplet : g->dotted)) != 0;
    }
    case kGlyphMixerStrip: return s.sequencer && s.sequencer->options[kOptMixerStrip] != 0;
    case kGlyphObjectBar: return s.sequencer && s.sequencer->options[kOptObjectBar] != 0;
    case kGlyphMarkerTrack: return s.sequencer && s.sequencer->options[kOptMarkerTrack] != 0;
    case kGlyphTimeSigTrack: return s.sequencer && s.sequencer->options[kOptTimeSigTrack] != 0;
    case kGlyphTempoTrack: return s.sequencer && s.sequencer->options[kOptTempoTrack] != 0;
    default: return false;
    }
}

CStr padDisplayName(const CStr& name) {
    const char* t = name.text();
    const char* dot = std::strrchr(t, '.');
    const char* slash = std::strrchr(t, '\\');
    // A dot counts only after the last backslash and not as the very first character.
    // "kit\kick.wav" gives "kit\kick", since the folder stays, while "a.b\kick" and ".wav" come
    // back whole.
    if (!dot || (slash && dot < slash) || dot == t) return name;
    return name.mid(0, static_cast<int>(dot - t));
}
