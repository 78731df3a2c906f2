#pragma once
// Drum kit files: a pad sound file (".qvs", written by "Save as...") and a
// drum kit file (".qvd"), block streams of the same blocks, read alike:
// one "smp" per distinct sample of the kit (first-use order), "prog",
// "progid" (the kit's name), "layer", then one "sound" per pad in kit
// order whose zones name samples by their "smp" number. A REX loop (".rex",
// ".rx2") gives a kit too: one pad per slice.
//
// GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/safe_save.h"
#include "framework/base/str.h"
#include "sequencer/files/song_blocks.h"

class CDrumPad;
class CSampleZone;
class CSequencer;
class CStream;
class CTrack;
class CUndoAction;
struct CRexApi;

// A kit never holds more pads than a hit can name in a song (kMaxDrumPads).
// A loop gives no more: it bounds what a small damaged or crafted loop can
// build (a slice of no length still makes a pad, with its own channel and
// buffers). A kit file is read whole, bounded by the read's budget; the
// pads past the kit's room do not join it.
constexpr int kKitMaxPads = kSongMaxPads;
// A replaced kit's track row: 64 pixels and 20 per pad row.
constexpr int32_t kKitRowsBase = 64;

// Writes the kit of a drum track (no "filetype" block).
void writeDrumKit(CStream* s, CTrack* track);
// Writes the kit beside the path and moves it over the path in one step:
// a failed save leaves an existing file as it was.
CSaveResult saveDrumKit(const CStr& path, CTrack* track);

// What a kit file holds, read into objects of the track's making that
// belong to no list yet.
struct CKitContent {
    CKitContent() = default;
    CKitContent(const CKitContent&) = delete;
    CKitContent& operator=(const CKitContent&) = delete;
    ~CKitContent();  // deletes what was not taken
    std::vector<CDrumPad*> pads;
    std::vector<CSampleZone*> samples;  // in "smp" order, damaged ones left out
    // A loop's slice positions (15360ths of a quarter note), one per pad.
    std::vector<int32_t> slicePositions;
    CStr name;
    bool named = false;
    int32_t damagedBlocks = 0;
};

// Reads the blocks from the stream's position to its end. A pad is made
// for every "sound" block within the read's budget; "soundmod" goes to the
// pad of the last "sound" block, none before the first.
void readDrumKit(CStream* s, CTrack* track, CKitContent* out);
// The number of "sound" blocks, walked by their sizes.
int countKitSounds(CStream* s);
// Deletes the pads past the first room (none below 0): what a kit has no
// room for (kKitMaxPads) does not join it.
void dropPadsPast(CKitContent* kit, int room);

// Reads a kit file into new pads appended to the track's kit (removing
// nothing; the pads past the kit's room are not), with their samples
// appended to the song's sample pool: through the step when one is given,
// at once otherwise. Returns the number of pads added, -1 when the file
// cannot be opened.
int readDrumPadBlocks(CSequencer* sequencer, CTrack* track, const CStr& path, CUndoAction* step);

// The loop's slices as pads named after their samples ("slice 1", ...),
// each holding its own 16-bit sample at 44.1 kHz. Empty when the loop
// cannot be had; a slice of no length gives a pad without a sample.
void readRexKit(const CRexApi& api, const CStr& path, CTrack* track, int room, CKitContent* out);

// Replaces the kit of a drum track by a kit file or a REX loop (by the
// extension) in one undo step "Replace", keeping a pad for every drum row
// that the track's parts use ("<empty>" where the file has none). A
// synthesizer sound file (file type 3) is refused: false, and no step.
// With rex null the program's loop library is loaded for the call.
bool loadDrumPadFile(CSequencer* sequencer, CTrack* track, const CStr& path, const CRexApi* rex = nullptr);
// A path that names a kit file or a loop (".qvs", ".qvd", ".rex", ".rx2",
// in any case).
bool isDrumKitPath(const CStr& path);
// What "Open..." does with the chosen path: kit files and loops load,
// other extensions do nothing.
bool openDrumPadFile(CSequencer* sequencer, CTrack* track, const CStr& path);
// 1 + the highest drum row that any event of the track's parts uses, over
// every program (0 without any).
int32_t drumRowsUsed(CSequencer* sequencer, CTrack* track);
