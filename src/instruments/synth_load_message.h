#pragma once
// The message a synthesizer shows for a block of its stored state that
// could not be read: titled "Error reading " + its name, with an OK
// button, when its project has a main window (the Windows build's message
// box; natively the engine's message sink).

#include "synth_blocks.h"

class CSynth;

void showSynthLoadError(CSynth* synth, const CBlockError& error);
