#pragma once
// The arithmetic of the synthesizer editor's widgets, kept free of windows
// so it can be checked on its own: the note strip, the program bank grid
// and its tabs, the sample view's flags, the key map's zoom drag, the
// feedback view's curve and the MIDI channel's text.

#include <vector>

#include "framework/base/str.h"

// Note strip (and the Zone page's ruler): keys of keyWidth pixels, scrolled
// by `scroll` pixels.
int keyStripNote(int x, int scroll, int keyWidth);
bool isBlackKey(int note);
// One wheel event moves by an octave: towards higher notes for a negative
// wheel value, lower otherwise, never left of note 0.
int keyStripWheel(int scroll, int wheel, int keyWidth);
// Before painting: never so far that note 127 leaves the right edge (and
// never left of note 0 when the strip is wider than all keys).
int keyStripLimit(int scroll, int keyWidth, int stripWidth);

// Program bank grid: 4 columns of 8 rows of 20 pixels, 32 programs a page.
constexpr int kBankColumns = 4;
constexpr int kBankRows = 8;
constexpr int kBankRowHeight = 20;
constexpr int kBankPrograms = kBankColumns * kBankRows;
constexpr int kBankGridHeight = 160;
// The cell (c x 8 + r) under a point of a grid of that column width, -1
// outside it.
int bankCellAt(int x, int y, int width, int colWidth);
// The bank page lowered while it is above 0 and starts at or past the end.
int clampBankPage(int page, int programCount);
// The tabs' texts: "1-32", "33-64", ..., the last ending at the count.
std::vector<CStr> bankTabLabels(int programCount);
// The program a release selects: the cell's program, or the current one
// when the cell is empty; -1 when that is beyond the list too.
int bankReleaseProgram(int page, int x, int y, int width, int colWidth, int programCount, int current);
// A double click adds a program unless it falls on a cell whose index in
// the page is below the program count.
bool bankDoubleClickAdds(int x, int y, int width, int colWidth, int programCount);

// Sample view: pixels per frame, and the flag a press at (x, y) starts
// (15 start, 18 loop, 16 end, 0 none) for a view of width x height.
double sampleViewScale(int width, int frames);
int sampleFlagAt(int x, int y, int width, int height, double scale, int start, int end, int loopStart);
// The dragged value: the start value moved by the pixels dragged, within
// 0..frames - 1.
int sampleDragValue(int x, int pressX, double scale, int startValue, int frames);
// Where a flag stands: round(frame x scale).
int sampleFlagX(int frame, double scale);

// Key map zoom: 1..16 pixels per key; a drag of the zoom knob changes it by
// (x - pressX) / 8, truncated toward zero.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 16;
int zoomAfterDrag(int zoom, int x, int pressX);

// The feedback view's shown value of every second column from the left:
// phase = i / width + 0.2 x feedback x (the previous column's value).
std::vector<float> feedbackCurve(int width, float feedback, float ring);

// The MIDI channel box's text: "All" for -1, else channel + 1.
CStr formatMidiChannel(int channel);
// Note-name boxes: the name with octave, and the note a typed text names
// (-1 when it is no note name).
CStr noteBoxText(int note);
int noteBoxParse(const CStr& text);
