#pragma once
// The part editor's numbers without a window: the settings its component
// keeps between openings (held to ranges, whatever a file stored), zoom
// and scroll maths computed wide and held to what the lanes can show, the
// keyboard column and the vertical scroll range by part type.

#include <cstdint>

class CAudioPart;
class CPart;
class CProject;
class CTrack;

// Bytes of the component's settings: zoom (float), event list width and
// controller area height (int32), object bar shown, note height.
enum CEditorOptionByte { kEdOptZoom = 0, kEdOptListWidth = 4, kEdOptControllerHeight = 8, kEdOptObjectBar = 12,
                         kEdOptNoteHeight = 13 };

constexpr int32_t kKeyColumnWidth = 24;
constexpr int32_t kDrumKeyColumnWidth = 96;
constexpr int32_t kDefaultNoteHeight = 8;
// Held only so that 128 rows stay far inside a coordinate; the byte the
// component keeps holds up to 255 (a taller row is kept by "editor-noteh").
constexpr int32_t kMaxNoteHeight = 65535;
// A stored width or height beyond any screen is a damaged value.
constexpr int32_t kMaxStoredPanelSize = 32767;
constexpr int32_t kMinEventListWidth = 40;
constexpr int32_t kDefaultEventListWidth = 128;
constexpr int32_t kMinControllerHeight = 10;

struct CPartEditorSettings {
    float zoom = 64.0f;  // pixels per quarter note
    int32_t listWidth = 0;
    int32_t controllerHeight = 0;
    uint8_t objectBar = 0;
    int32_t noteHeight = kDefaultNoteHeight;
};

// The settings stored in the component's bytes, held to ranges: a zoom
// that is no positive finite number is 64, else 0.001..65565; widths and
// heights as stored (0..kMaxStoredPanelSize), whatever size the window is
// made at; a note height of 0 is the default.
CPartEditorSettings readEditorSettings(const uint8_t* options);
void writeEditorSettings(const CPartEditorSettings& s, uint8_t* options);

// The project's "editor-noteh": 8 when absent or below 1.
int32_t noteHeightOption(CProject* project);

// 96 for a part on a drum track, else 24.
int32_t keyColumnWidth(CPart* part, CTrack* track);
bool showsNoteHeightControl(CPart* part);
// Pixels the lanes scroll over vertically: the drum rows, 64 per channel
// of a clip with two or more channels (none for mono), 128 note rows.
int32_t verticalScrollTotal(CPart* part, CTrack* track, int32_t noteHeight);
// The channels the lanes of an audio part show (its source's for an alias).
int32_t audioPartChannels(CPart* part);
// The part's length in pixels at the zoom, held to what a coordinate holds.
int32_t horizontalScrollTotal(int32_t partLength, float zoom);

// The zoom after a factor, held to the limits (the old zoom for NaN).
float scaledZoom(float zoom, double factor);
// The scroll that keeps the tick under lane x in place when the zoom
// changes: tick = (x + scroll) x 960 / old, truncated, x new / 960 - x.
int32_t scrollAfterZoom(int32_t x, int32_t scroll, float oldZoom, float newZoom);
// Ctrl and the wheel: x 1.25 for a negative amount and x 0.75 otherwise;
// inverted by the "invert-mouse-wheel-zoom" option.
double wheelZoomFactor(int32_t amount, bool inverted);
// The x of a tick relative to the part, truncated, held to a coordinate.
int32_t tickX(double ticks, float zoom);
