#pragma once
// Audio clips in lanes: the fade shapes and the waveform, drawn where the
// clip plays (its file's rate, its pitch and the song's tempo changes).

#include <cstdint>

#include "framework/base/geometry.h"
#include "framework/gui/color.h"
#include "sequencer/model/events.h"

class CPaintSink;
class CProject;
class CSequencer;

// Fade-in at the left, fade-out at the right of the rectangle: filled
// triangles, or the lines along their long sides. A fade of 0 draws nothing.
void drawAudioFades(CPaintSink* sink, CProject* project, const CAudioEvent* event, double zoom, int32_t left,
                    int32_t top, int32_t right, int32_t bottom, Color colour, bool filled);

// The clip's frames first..last from rect.left on: in the stretching modes
// spread over lengthTicks; in Normal mode segment by segment between tempo
// changes from startTick (the song tick of the clip's start), at the file's
// rate and the clip's pitch. Reversed clips run from their last frame.
// Only frames inside the sink's visible part of the rectangle are drawn.
void drawAudioEvent(CSequencer* sequencer, CPaintSink* sink, CRect rect, Color colour, int32_t startTick,
                    const CAudioEvent* event, int32_t firstFrame, int32_t lastFrame, int32_t lengthTicks, double zoom);
