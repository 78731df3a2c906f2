#pragma once
// SoundFont 2 import: every preset of bank 0 becomes a program with one
// layer, and every zone of its instruments a sample sound holding one
// sample zone. Zones made from the same sample with the same frames and
// loop share one sample-pool entry.

#include "framework/base/list.h"
#include "framework/base/str.h"
#include "synth_blocks.h"

class CSoundFont;
class CUndoAction;

struct CSoundFontImport {
    int programs = 0;  // programs added
    int skipped = 0;   // bank-0 presets left out: the synthesizer was full
    CStr error;        // why nothing was imported ("" on success)
};

// Reads the bank and appends its programs to programs and their zones to
// pool, through the undo step when there is one (then they join the lists
// when it is applied). A bank that cannot be read, is damaged, or whose
// samples cannot be read imports nothing and says why.
CSoundFontImport importSoundFont(const CStr& path, const CProgramContext& context, CList* programs, CList* pool,
                                 CUndoAction* step);
// The same from a bank already read (its frames are read from it).
CSoundFontImport importSoundFont(CSoundFont& bank, const CProgramContext& context, CList* programs, CList* pool,
                                 CUndoAction* step);
