#pragma once
// The "Process" menus of parts without the window: which part functions
// fit the selection (MIDI, drum, audio), the chord entries, and the
// crossfade of two overlapping audio parts.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CSequencer;

// What the selected parts of the current lanes hold.
struct CPartSummary {
    int32_t audioParts = 0;
    int32_t multiclipParts = 0;
    int32_t rangeStart = 0;  // the marked audio range, ticks
    int32_t rangeEnd = 0;
    int32_t monoClips = 0;
    int32_t stereoClips = 0;
};
CPartSummary summarizeParts(CSequencer* sequencer);

enum CPartFunctionKind : int32_t {
    kFunctionSeparator,
    kFunctionMidi,      // index: the MIDI function
    kFunctionAudio,     // index: the audio function
    kFunctionFlatten,
    kFunctionBeatslice,
    kFunctionAutoslice,
    kFunctionEditStored,  // "Open with '<editor>'"
    kFunctionEditChoose,  // "Open with..."
    kFunctionCrossfade,
};

struct CPartFunctionEntry {
    int32_t kind;
    int32_t index;
    CStr text;
};

// 0 "Quantize length" .. 8 "Random"; "" outside.
CStr partFunctionName(int32_t index);
// The nine MIDI functions; none with a multi-clip audio part selected.
std::vector<CPartFunctionEntry> midiFunctionEntries(const CPartSummary& summary);
// "Reverse", "Half tempo", "Double tempo", "Random".
std::vector<CPartFunctionEntry> drumFunctionEntries();
// The audio functions that fit; editorPath is the stored outside editor
// ("" or a missing program offers only "Open with...").
std::vector<CPartFunctionEntry> audioFunctionEntries(const CPartSummary& summary, const CStr& editorPath,
                                                     bool editorExists);
// The four chord names on the key's root: "C", "Cm", "C7", "Cm7" (the key
// kept within 0..127).
std::vector<CStr> chordNames(int32_t key);

// The crossfade length in ticks of two parts, a starting first: a's end
// less b's start; 0 when they only touch or lie apart.
int32_t crossfadeTicks(int64_t aEnd, int64_t bStart);
// "Crossfade": the first two selected audio parts fade into each other over
// their overlap; one undo step, empty when there is nothing to fade.
void crossfadeSelected(CSequencer* sequencer);
