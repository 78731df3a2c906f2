#pragma once
// The drum track window's rules and edits of a kit: where the pad tiles go,
// which files make pads, pad names, the digit keys, and the undo steps of
// the pad grid (pads moved, pads made from audio files). Pure: the window
// (win/) calls these.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CSequencer;
class CSound;
class CTrack;

constexpr int kPadTileWidth = 80;
constexpr int kPadTileHeight = 60;
constexpr int kPadTileGap = 6;

struct CPadTilePlace {
    int x, y;
};
// The tiles of a grid of that width, wrapping when 80 + x reaches the
// width; *gridHeight gets the last row's y + 66.
std::vector<CPadTilePlace> padTileLayout(int count, int gridWidth, int* gridHeight);

// Audio files that make pads: an extension (of any case) found in the text
// ".WAV|.AIF|.AIFF", so a part of one (".A", ".WA") passes too; such a
// file is opened as audio like any other.
bool isPadAudioFile(const CStr& path);
// A pad renamed: the typed name keeps the old name's extension ("kick.wav"
// given "snare" is "snare.wav"; a name without one stays without).
CStr renamedPadName(const CStr& oldName, const CStr& typed);
// The pad a digit key auditions: '1'..'9' pads 0..8, '0' pad 9; -1 for
// other keys.
int padIndexOfKey(int key);
// The note-on a pad's audition records: 0x90 | (36 + i) << 8 | 100 << 16;
// 0 when the note would pass 127.
uint32_t padHitMessage(int padIndex);

// Records the pad's channel leaving the track's pad strip (with the pad).
class CUndoAction;
void recordPadStripRemoval(CUndoAction* step, CTrack* track, CSound* pad);

// Auditions a pad through the sequencer's preview. While the project
// records on a drum track the hit is recorded too (a note-on of velocity
// 100 at the song position), handed to the block side through the
// command queue rather than written from the GUI.
void playDrumPad(CTrack* track, CSound* pad);

// A pad dragged onto another of the same kit, one undo step "Drop" (change
// flags 0x40010): the drum rows are renumbered in the step and the pad
// moves to the hover pad's place (after it when it lay before). False when
// either pad is not in the track's kit (a stale drag).
bool movePad(CSequencer* sequencer, CTrack* track, CSound* dragged, CSound* hover);

// A new pad from an audio file recorded in the step (its sample appended
// to the song's sample pool): in place of replaced (taking its settings)
// when given, else inserted at index at (-1 the end). Null, and nothing
// recorded, when the file does not open, or when no pad is replaced and
// the kit holds kMaxDrumPads once the step is applied.
class CDrumPad;
CDrumPad* recordPadFromFile(CSequencer* sequencer, CTrack* track, const CStr& path, CUndoAction* step, int at,
                            CSound* replaced);
// Audio files dropped on the grid, one undo step "Drop" (change flags
// 0x40010): each file that opens makes a pad (its sample appended to the
// song's sample pool); dropped on a pad (hover) the first replaces it,
// keeping its settings, and the rest go after it; else they are appended
// in order. Returns the number of files that did not open; refused counts
// the files a full kit (kMaxDrumPads) took no pad for.
int addPadsFromFiles(CSequencer* sequencer, CTrack* track, const std::vector<CStr>& paths, CSound* hover,
                     int* refused = nullptr);
