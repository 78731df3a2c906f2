#pragma once
// The waveform of an audio file painted on a canvas (GUI thread).

#include "engine/audio_file.h"
#include "framework/gui/canvas.h"

// Draws the region [regionStart, regionEnd) of the file into the rectangle
// in the colour; "..." while the peak overview is not built yet.
void drawWave(CCanvas* canvas, CAudioFile* file, int x0, int y0, int x1, int y1, double pixelsPerFrame, Color color,
              int regionStart, int regionEnd, bool detail, int unused, int reverse);
