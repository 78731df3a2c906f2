#pragma once
// The kit readers' shared pieces (kit_file_read.cpp).

#include <cstdint>

class CDrumPad;
class CSequencer;
class CTrack;
class CUndoAction;
struct CKitContent;

// A new pad of the track's kit (no list holds it yet), with its own
// output channel made for the project's block size.
CDrumPad* newKitPad(CTrack* track);
// What the kit's pads add to the track's row height.
int32_t kitPadHeight(const CKitContent& kit);
// Appends the kit's samples to the song's pool and its pads to the track's
// kit (and pad strip), through the step or at once; the kit gives them up.
void appendKit(CSequencer* seq, CTrack* track, CKitContent* kit, CUndoAction* step);
