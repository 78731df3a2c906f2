#pragma once
// Track presets (".qvt"): one track with what makes it sound, as a plain
// sequence of blocks. Instrument tracks carry the instruments they feed
// (built-in synthesizers, VST plug-ins) and their arpeggiator, drum tracks
// their pads with the samples, every track its channels' EQ and inserts.

#include <vector>

#include "framework/base/str.h"
#include "processors/vst/plugin_policy.h"

class CChannel;
class CComp;
class CDrumPad;
class CSequencer;
class CStream;
class CTrack;
class CUndoAction;

// The preset's blocks for the track, in the file's order.
void writeTrackPreset(CStream* s, CSequencer* sequencer, CTrack* track);
// Writes the file through the safe save (a temporary file moved over the
// target when whole) and tells the library views; on failure the user is
// told and false is returned.
bool saveTrackPresetFile(CSequencer* sequencer, CTrack* track, const CStr& path);
// Asks for the file name (the save hook) and saves; nothing on Cancel or
// without a track.
void saveTrackPreset(CSequencer* sequencer, CTrack* track);

// The save-file window (title, folder shown, extension, proposed name in
// and chosen path out); set by the GUI. Without it nothing is saved.
typedef bool (*SaveNameAsker)(CSequencer* sequencer, const CStr& title, const CStr& folder, const CStr& extension,
                              CStr* path);
extern SaveNameAsker saveNameAsker;

// Reads a preset into a new track whose components and cables go through
// the step (owned and committed by the caller). Returns the new track, or
// null when the file made none.
CTrack* loadTrackPreset(CSequencer* sequencer, const CStr& path, CUndoAction* step,
                        CPluginPolicy plugins = kPluginsAsk);
CTrack* readTrackPreset(CSequencer* sequencer, CStream* s, CUndoAction* step, CPluginPolicy plugins);

// The channel's blocks under a name ("aout" or "slotaout") and index.
void writeChannelBlocks(CStream* s, CChannel* channel, const char* name, int32_t index);
// A preset's "insfx" block into the channel's insert list (payload start
// to end); plug-ins load as the policy allows.
void readInsertBlock(CStream* s, int end, CChannel* channel, CPluginPolicy plugins);

// A new instrument of the project for the track (type 3 synthesizer, 2
// plug-in of the path): placed beside the sequencer, inserted and cabled
// from the track (and into Audio Out) through the step. Null for another
// type, or a plug-in that does not load.
CComp* addInstrumentFor(CSequencer* sequencer, CTrack* track, int kind, const CStr& pluginPath, CUndoAction* step,
                        CPluginPolicy plugins);
// An instrument's "data" payload (start..end): a synthesizer's programs,
// which replace the ones it holds (the last one read becomes current); a
// plug-in's FXP program image.
void readInstrumentData(CStream* s, int start, int end, CComp* device);
void writeInstrumentData(CStream* s, CComp* device);
// An instrument's "device" block (kind 3 synthesizer, kind 2 plug-in with
// its path); false, and nothing written, for another component.
bool writeDeviceBlock(CStream* s, CComp* device);

// Whether the pads fit the track's kit once the step is applied: the kit
// matches them (none is added), or it has room for all of them.
bool drumPadsFit(CTrack* track, const std::vector<CDrumPad*>& pads, const CUndoAction* step);
// Merges pads read from a preset or clip into the track's drum layer: when
// the kit matches (as many pads, first zones identical position by
// position) each pad is replaced by the layer's pad in its place (and
// deleted); otherwise every one is appended. Returns, for each pad, the row
// in the layer that plays it (-1: dropped, the kit is full; a caller asks
// drumPadsFit first). The editor height follows the pad count. With a step the pads and their channels
// join the kit and the pad strip when it is applied, between blocks, and
// leave with its undo; without one at once (a track not yet in the song).
std::vector<int> mergeDrumPads(CTrack* track, const std::vector<CDrumPad*>& pads, CUndoAction* step = nullptr);
