#pragma once
// The colour menu of parts and tracks without the window: the song's
// colours offered, the colour the selection shows, and applying one.

#include <cstdint>

#include "framework/base/str.h"

class CSequencer;

constexpr int32_t kColourRandom = -2;
constexpr int32_t kColourDefault = -1;
constexpr int kMaxSongColours = 16;

// A stored colour: -1 or 0x00BBGGRR; anything else (a damaged song) is -1.
int32_t validColour(int32_t colour);
// The song's colours in track order (each track's, then its parts'; an
// alias: its source's), each once, at most 16. Returns the count.
int32_t collectSongColours(CSequencer* sequencer, int32_t* out);
// "Color 0", "Color 1" ...
CStr colourItemText(int32_t index);
// The first own colour of the selected parts, else of the selected tracks; -1 none.
int32_t selectionColor(CSequencer* sequencer);
// "Color": the selected parts (alias: their source), or without any the
// selected tracks, take the colour; -2 draws a random one from random()
// (a value in [0, 1]). One undo step.
void applyColor(CSequencer* sequencer, int32_t colour, double (*random)());
