#pragma once
// What the add menus' entries do to the song, without the menus: an
// instrument (the built-in synthesizer or a plug-in library) on a new track
// or played by the selected instrument tracks, a track of a kind (drum with
// its kit, audio, the guitar track, a MIDI track into MIDI Out), a track
// preset. Each is one undo step on the sequencer.
//
// GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CComp;
class CSequencer;
class CTrack;

// The add menus' track kinds (the entries' integers).
enum CAddMenuKind : int32_t {
    kAddMenuDrum = 5,
    kAddMenuAudio = 3,
    kAddMenuInstrument = 2,
    kAddMenuGuitar = -3,  // an audio track "guitar" with a "Guitar Amp" insert
    kAddMenuMidi = -2,    // an instrument track cabled into MIDI Out
    kAddMenuSynthProgram = -1,  // "Synthesizer" with every factory program
};

// "Add" (change flags 0x11): name "Synthesizer" makes a built-in synthesizer
// holding factory program `program` (every one for -1); any other name is
// a plug-in library path (or a file name found in the plug-in folders),
// put first in the recent instruments. The device stands at (200, 200) on
// the routing page, cabled to the first Audio Out. Without toSelected it
// plays a new instrument track placed after the first selected track (in
// the track list, in no folder), which alone is selected; with toSelected
// every selected instrument track of the current lanes plays it. Returns
// the device.
CComp* addInstrumentFromMenu(CSequencer* sequencer, const CStr& name, int32_t program, bool toSelected);

// "Add Track" (change flags 0x30): a track of the kind after the first
// selected track (in its folder) or at the end, alone selected. A drum
// track gets the built-in kit and its lane area opened when withKit.
CTrack* addTrackFromMenu(CSequencer* sequencer, int32_t kind, bool withKit);

// "Add" (change flags 0x40013): the track preset file on a new track; a
// file that makes none is named in the message "Could not read " + path.
CTrack* addTrackPresetFromMenu(CSequencer* sequencer, const CStr& path);
