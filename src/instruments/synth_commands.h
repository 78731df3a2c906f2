#pragma once
// The synthesizer editor's structural edits: each is one undo step of the
// synthesizer's project, applied between audio blocks by the command queue.
// Files are read and sounds made on the calling (GUI) thread into lists of
// their own; only the step's application puts them into the lists the audio
// thread plays from.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"
#include "synth_blocks.h"

class CComp;
class CSampleZone;
class CSound;
class CSynth;

// What a dropped or opened path is, by its upper-cased extension: audio
// when it occurs in ".WAV|.AIF|.AIFF", a sound file ".QVS", a SoundFont
// ".SF2".
enum { dropIgnored = 0, dropAudio = 1, dropSoundFile = 2, dropSoundFont = 3 };
int dropKindOf(const CStr& path);

// One dragged item: a shell file (kind 0) or an item of the program's own
// kind 10 (an audio file of the browser, say), which may carry an object.
struct CDropEntry {
    CStr path;
    int32_t kind = 0;
    bool hasObject = false;
};
constexpr int kProgramDragKind = 10;
// Whether the sound list shows its frame for a drag of this item.
bool isAcceptedDrag(const CDropEntry& item);

// The outcome of a drop or an open: what was added, and what could not be
// read (each for a message to the user).
struct CDropResult {
    int sounds = 0;
    int programs = 0;
    std::vector<CStr> errors;    // "name: why" per file that gave nothing
    CBlockErrors blockErrors;    // damaged blocks of sound files
};

// "Add synth": a synth sound named "synth" + the number of sounds the
// current layer had, appended and made current. Null without a layer.
CSound* addSynthSound(CSynth* synth);
// "Delete": the sound leaves the current layer (its voices are freed).
bool deleteSound(CSynth* synth, CSound* sound);
// "Add": a default program appended and made current; refused at 256.
bool newProgram(CSynth* synth);
// "Delete": the current program leaves; the last one is replaced by a
// default program, so a synthesizer never ends without one.
bool deleteProgram(CSynth* synth);
// Files dropped on the editor, in their order: audio files become sample
// sounds of the layer current when each is taken (one step "Drop" for all
// of them); each sound file its own
// step ("Add" on the Main page while there is room, else "Replace"); each
// SoundFont its own step "Drop" that replaces every program.
CDropResult dropFiles(CSynth* synth, const std::vector<CDropEntry>& items, bool mainPage);
// The program menu's "Open": a SoundFont replaces every program (step
// "Open"); a sound file is appended while there are fewer than 32 programs,
// else it replaces the current one (step "Add").
CDropResult openProgramFile(CSynth* synth, const CStr& path);
// A sample-view drag released: one step "Sample start" (kind 15), "Sample
// end" (16) or "Sample loop" (18) of the owner's project (the synthesizer,
// or the drum track of a pad) that sets the zone's frame.
bool commitZoneFrame(CComp* owner, CSampleZone* zone, int kind, int frame);
