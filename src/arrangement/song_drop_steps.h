#pragma once
// What drops on the song window do to the song, without the window: files
// dropped on the grid become parts at the drop point (samples, MIDI files,
// clips, REX loops, MP3 files through the window's decoder), and
// instruments dropped on the track list, a track row or the grid become
// devices on tracks (plug-ins, the synthesizer, the arpeggiator, sounds,
// kits, SoundFonts, track presets) or drum pads (audio files). Each drop
// is one undo step "Drop" (the grid's and the instrument's their own).
//
// GUI thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "arrangement/song_drops.h"

class CAudioFile;
class CControllerLane;
class CEditState;
class CLane;
class CPart;
class CSequencer;
class CTrack;
class CUndoAction;
struct CRexApi;

// What the window tells the rules. Points are content pixels of the grid
// (the scroll added).
struct CSongDropContext {
    CSequencer* sequencer = nullptr;
    CEditState* editState = nullptr;  // its zoom and drop fields
    std::function<CLane*(int32_t y)> laneAtY;
    std::function<CPart*(int32_t x, int32_t y)> partAt;  // the part under a point
    // Decodes an MP3 file into a WAV file of the project's audio folder
    // while the drop waits (the window shows the busy pointer and tells
    // what went wrong); the WAV's path, or "" when there is none. Without
    // it MP3 files are passed over.
    std::function<CStr(const CStr& path)> decodeMp3;
    // Where the pointer is for dragged rows: its content y in the track
    // list (false outside the list), and the controller lane whose row is
    // under it (null for none).
    std::function<bool(int32_t* y)> pointerInTrackList;
    std::function<CControllerLane*()> controllerLaneAtPointer;
    const CRexApi* rex = nullptr;  // null: the program's loop library
    // The window's pointer while a drop reads for long (2 busy, 1 arrow).
    std::function<void(int32_t cursor)> setCursor;
};

// The grid's drop (x, y content pixels): one step "Drop" (change flags
// 0x400010) for the samples, MIDI files, clips and REX loops among the
// items. Returns the items it left for the instrument drop. Audio files
// that do not open are named in one message "Could not read " + paths
// (caption "Drop") after the step, as are unreadable pads and kits of the
// instrument drop.
std::vector<CDragEntry> dropFilesOnGrid(const CSongDropContext& c, const std::vector<CDragEntry>& items, int32_t x,
                                        int32_t y);
// The grid's drop on one lane at a song tick, for a window whose own
// zoom and scroll gave the tick (the part editor's lanes): the lane stands
// for the lane under the point, the tick, snapped down to the grid line at
// or before it, for the point's. Returns what is left for the instrument
// drop on the lane's track.
std::vector<CDragEntry> dropFilesOnLane(const CSongDropContext& c, CLane* lane, int32_t tick,
                                        const std::vector<CDragEntry>& items);
// A sample at a grid point, into the step: into a multi-clip part under
// the point on an open track, else as a new part on the lane's audio track
// or on a new audio track.
CPart* dropSampleAt(const CSongDropContext& c, CAudioFile* sample, int32_t x, int32_t y, CUndoAction* step);
// The same at a lane and a tick: into the part "into" when given, else as
// a new part on the lane (an audio track's) or on a new audio track.
CPart* dropSampleOnLane(const CSongDropContext& c, CAudioFile* sample, CLane* lane, int32_t tick, CUndoAction* step,
                        CPart* into);

// The instrument drop on a track (null: new tracks), one step "Drop"
// (change flags 0x40013). modifiers: Shift (16) or Alt (64) adds a
// plug-in beside the one the track plays instead of replacing it. Each
// item without an instrument track (or, for audio files, a drum track) to
// go to gets a new track of its own. Dragged track and controller-lane
// rows move where the pointer is; REX loops become drum tracks. The edit
// state's drop fields are cleared afterwards.
void dropInstrument(const CSongDropContext& c, CTrack* track, const std::vector<CDragEntry>& items,
                    int32_t modifiers);
