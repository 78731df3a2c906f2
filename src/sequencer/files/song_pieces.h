#pragma once
// The bounded pieces of the song reader that track presets and clip files
// read too: a part's header, a part's event blocks, a drum pad's sound
// block and a channel's four EQ bands. Every piece reads inside the block
// (end is where its payload ends) and never past it.

#include <cstdint>

#include "framework/base/str.h"

class CChannel;
class CComp;
class CDrumPad;
class CList;
class CPart;
class CProject;
class CStream;
class CTrack;
class CZoneIndex;

// The fixed fields of a "part" block.
struct CPartHeader {
    int type = 0;
    int inLane = 0;
    int32_t source = -1;
    int32_t start = 0;
    int32_t offset = 0;
    int32_t length = 0;
    int32_t flags = 0;
    CStr name;
};
// False when the block cannot hold the fields.
bool readPartHeader(CStream* s, int end, CPartHeader* out);
// A new empty part of the stored type (1 MIDI, 2 audio, 3 drum, else plain).
CPart* newPartOfType(int type);

// "mevents", "aevents2", "aevents", "devents" or "amevents" into the part's
// root (its main list, or one automation list, replaced). An audio event's
// file is entry i of table (none outside it); a drum event keeps its
// stored row. Blocks of another part kind are left unread.
void readPartEvents(CStream* s, const CStr& name, int end, CPart* part, CList* table);

// A "sound" block (kind byte, then the pad's sound) as a new pad owned by
// the track, not yet in any layer, its samples named by index into zones;
// null when the block cannot hold a sound. The older tuning is corrected.
CDrumPad* readPadBlock(CStream* s, int end, CTrack* track, const CZoneIndex& zones, CProject* project);

// The four EQ bands of "soEq2" and a preset's "eq": readEqBands and
// writeEqBands of engine/comp_blocks.h.

// Empties a component's program list before its stored programs are read.
void clearProgramList(CComp* c);
// Reads a nested component payload in isolation: the component empties its
// program list and sees only the block's bytes (start..end), whatever it
// consumes; the caller goes on after the block.
void loadIsolated(CStream* s, int start, int end, CComp* comp);
