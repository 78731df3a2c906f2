#pragma once
// Clip files (".qvc"): one part with what it needs to sound the same
// elsewhere (its audio data, its drum pads with their samples, or the
// instrument its track plays), as a plain sequence of blocks.

#include <cstdint>

#include "framework/base/str.h"
#include "sequencer/files/track_preset.h"

class CLane;
class CPart;
class CSequencer;
class CStream;
class CTrack;
class CUndoAction;

// The clip of the part on the track: a copy of it starting at tick 0.
void writeClip(CStream* s, CSequencer* sequencer, CTrack* track, CPart* part);
// The part the song view exports: in the current lanes' order, the first
// selected part of each lane; the last lane that has one wins. Null when
// none is selected.
CPart* clipExportPart(CSequencer* sequencer, CTrack** track);
// Writes that part's clip through the safe save and tells the library
// views (also when nothing was written); false when the save failed (the
// user is told) or no part is selected.
bool exportClipFile(CSequencer* sequencer, const CStr& path);
// The song view's "Save as..." of the selected part: asks for the file
// name (the save hook of track_preset.h) and writes it.
void exportClip(CSequencer* sequencer);

// Places the clip's part at startTick: on the lane when it takes the part,
// else on a new track. Tracks, components, cables and the part go through
// the step (owned and committed by the caller). Returns the part placed,
// or null. A clip's plug-ins load as the policy allows: the song's drop
// asks before a library outside the plug-in folders is loaded and nothing
// about a missing one (it stays closed). A drum clip whose pads the target
// kit has no room for (kMaxDrumPads) adds nothing: null, with kitFull set
// for the caller to tell.
CPart* readTrackContent(CSequencer* sequencer, CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick,
                        CPluginPolicy plugins = kPluginsAskOutside, bool* kitFull = nullptr);
CPart* readClip(CSequencer* sequencer, CLane* lane, CStream* s, CUndoAction* step, int32_t startTick,
                CPluginPolicy plugins, bool* kitFull = nullptr);
