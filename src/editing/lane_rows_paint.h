#pragma once
// What the lanes paint under the events: the piano roll's key rows, octave
// lines, the drum rows of a kit and evenly spaced channel rows. Colours
// from the look (view_look_elements.h).

#include <cstdint>

class CPaintSink;
class CTrack;

// Black-key rows (keys 1, 3, 6, 8, 10 modulo 12) shaded between the
// rectangle's edges, lines at the top of every B and E row (key 127 at
// the top; row top = top - scrollY + row x rowHeight).
void drawKeyRows(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                 int32_t rowHeight, int32_t scrollY);
// A line at the top of every B row (under each C) inside the rectangle.
void drawOctaveLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                     int32_t rowHeight, int32_t scrollY);
// The bottom line of each drum row of the track's kit, and the line under
// an expanded row's 20-pixel header.
void drawDrumRowLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                      int32_t scrollY);
// count - 1 lines spacing apart, the first at top + spacing - 1.
void drawRowLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t count,
                  int32_t spacing);
