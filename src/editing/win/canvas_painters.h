/*
 * Declares the canvas versions of the lane, audio event and glyph painters, so a view can draw
 * straight from its own paint call without building a sink. Each forwards to a painter of the same
 * name on a sink, so a changed parameter list has to be changed in both.
 */
#pragma once
// The editors' painters on a toolkit canvas (the names the views call);
// the text label every panel puts up is the toolkit's addTextLabel.

#include <cstdint>

#include "framework/base/geometry.h"
#include "framework/base/str.h"
#include "framework/gui/color.h"
#include "sequencer/model/events.h"

// Forward declarations are enough for classes passed by pointer; CRect and Color are passed by
// value and need their headers.
class CCanvas;
class CLabel;
class CPanel;
class CProject;
class CSequencer;
class CTrack;

void drawKeyRows(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                 int32_t rowHeight, int32_t scrollY);
void drawOctaveLines(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                     int32_t rowHeight, int32_t scrollY);
// Has no row height parameter, unlike the key row and octave painters, so a caller cannot set one
// here.
void drawDrumRowLines(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                      int32_t scrollY);
void drawRowLines(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t count,
                  int32_t spacing);
void drawAudioFades(CCanvas* canvas, CProject* project, const CAudioEvent* event, double zoom, int32_t left,
                    int32_t top, int32_t right, int32_t bottom, Color colour, bool filled);
void drawAudioEvent(CSequencer* sequencer, CCanvas* canvas, CRect rect, Color colour, int32_t startTick,
                    const CAudioEvent* event, int32_t firstFrame, int32_t lastFrame, int32_t lengthTicks, double zoom);

// The glyph painters take plain coordinates and no model object.
void drawKeyboardGlyph(CCanvas* canvas, Color colour, int32_t left, int32_t top, int32_t right, int32_t bottom);
void drawArrowGlyph(CCanvas* canvas, Color colour, int32_t x, int32_t y);
void drawListGlyph(CCanvas* canvas, int32_t x, int32_t y);
void drawPianoKeys(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t keyHeight,
                   int32_t scroll);
