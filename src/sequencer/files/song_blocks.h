#pragma once
// The song as the sequencer component's payload: tracks with their drum
// pads, controller lanes, arpeggiator and chord pads; the programs with
// their lanes, parts, events, markers, time signatures, tempos and
// patterns; the song's view values. Blocks are flat: each applies to the
// objects the blocks before it created (current program, lane, part,
// track, pad, pad insert and controller lane).
//
// CSequencer::save / load / writePart / relinkAfterLoad are declared in
// sequencer.h; this header holds the helpers beside them.

#include <cstdint>

#include "framework/base/str.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/track.h"

class CList;
class COption;
struct CDrumEvent;

// The first option of the list whose name equals key exactly, or null.
COption* findNamedValue(CList* options, const CStr& key);
// The option under key, appended (kind 2) when absent.
COption* namedValueFor(CList* options, const CStr& key);

// The drum event's parameters that differ from their defaults, in id
// order: 0 Vol (1.0, compared by bit pattern), 1 Pan (0.0), 2 Cutoff (1.0,
// by bit pattern). Returns the count (0..3).
struct CDrumParam {
    int32_t id;
    float value;
};
int collectDrumEventParams(CDrumParam* out, const CDrumEvent* e);

// The pads a kit holds, as the files name them (a hit's pad is one byte):
// the readers of songs, presets and clips make no pad past them. Every
// other count a song holds is bounded by what the read may build (the read
// budget), never by a number: a song the program wrote reads back whole.
constexpr int kSongMaxPads = kMaxDrumPads;

// The view heights a song holds, in pixels (a track's closed and open
// height, a controller lane's, a key row's): the reader holds a damaged
// value to these ranges. The tops lie far above any height the program
// makes (a height drag stops at a quarter of kSongMaxViewHeight); below
// them a row's top plus its height and 128 key rows stay within int32.
constexpr int32_t kSongMaxViewHeight = 1 << 29;
constexpr int32_t kSongMinRowHeight = 16;
constexpr int32_t kSongMinOpenHeight = kTrackMinOpenHeight;
constexpr int32_t kSongMinLaneHeight = 40;
constexpr int32_t kSongMaxKeyRowHeight = kSongMaxViewHeight / 128;
