#pragma once
// Whether a track's frozen audio stands in for an instrument this block:
// the sequencer, which knows the form of a track's freeze entries,
// registers the check; without one nothing is frozen.

class CComp;
class CList;

typedef bool (*CFrozenCheck)(CList* freezeEntries, CComp* instrument);
void setFrozenCheck(CFrozenCheck check);
// True when the freeze entries on the source pin of one of the component's
// incoming MIDI cables name it with frozen audio; never during an offline
// job (render and freeze play the instrument itself).
bool isFrozenInstrument(CComp* comp);
