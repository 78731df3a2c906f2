#pragma once
// The window-free rules of drops on the song window: which drags the
// track list marks, where a dropped file lands in ticks, the undo step's
// name, where audio files dropped on a drum track's pad rows go, REX slice
// ticks and the learn strip's texts.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

// One dragged item as the rules see it: its kind (0 file, 10 audio pool
// entry, 15 browser plug-in, 18 internal item) and its text (a file's
// full path, a plug-in's library path, an internal item's word).
class CBase;
struct CDragEntry {
    int32_t kind = 0;
    CStr text;
    CBase* object = nullptr;  // an audio pool entry's sample, a dragged track
};

enum CDragKind : int32_t { kDragFile = 0, kDragPoolEntry = 10, kDragPlugin = 15, kDragInternal = 18 };

// Upper-cased extension with its dot (".WAV"); "" without one.
CStr dragExtension(const CStr& text);
// A plug-in of the browser, any item whose text ends in ".DLL", a track
// preset file, or the built-in "Synthesizer" (exact) is an instrument.
bool canDropInstrument(const std::vector<CDragEntry>& items);
// An audio file (".WAV", ".AIF", ".AIFF") or a REX2 loop file.
bool canDropAudio(const std::vector<CDragEntry>& items);
// What a track row marks for the drag (CDragOver of drop_indicator.h): an
// instrument (canDropInstrument), else a dragged track row, else other.
int32_t dragOverKind(const std::vector<CDragEntry>& items);

// The tick of a drop at content x: x x 960 / zoom made whole (nearest for
// MIDI, clip and REX files; toward zero for samples), then snapped down to
// the grid line at or before it (step 1: no snapping). Never below 0.
enum CDropRounding { kDropNearest, kDropTruncate };
int32_t dropTick(int32_t x, double zoom, int32_t snapStep, CDropRounding rounding);

// The step's name grows with each sample placed: "Drop a.wav", then
// "Drop a.wav, b.wav". *count counts the names given so far.
void addDropName(CStr* stepName, int32_t* count, const CStr& name);

// Where the next audio file dropped on a drum track goes. mode is the
// edit state's pad drop mode (2 before the hovered pad, 3 in its place,
// else appended), hover the hovered pad's index (-1 none), pads the
// number of pads now (after the earlier files), placed the files of this drop already made into
// pads. The first file of mode 3 replaces the pad; the later ones go
// after it, so the hovered pad is removed once. Every file of mode 2 goes
// in at the hovered pad's index, so the last one dropped comes first.
struct CPadDrop {
    enum Action { append, insert, replace };
    int32_t action = append;
    int32_t index = 0;        // where the new pad goes in the kit
    bool renumber = false;    // drum rows at index and below move down one
    bool grows = true;        // the track's pad area gets a new row
};
CPadDrop nextPadDrop(int32_t mode, int32_t hover, int32_t pads, int32_t placed);

// A REX slice position (15360 per quarter) in song ticks: / 16, as the
// product with 960 would overflow.
int32_t rexSliceTick(int32_t position);
// The loop part's length: 3840, grown by 960 until it passes the last
// hit's tick.
int32_t rexPartLength(int32_t lastTick);

// The learn strip: a binding's column number ("01".."16") and its
// controller ("CC 7", "undefined" for none or waiting).
CStr learnSlotText(int32_t slot);
CStr learnBindingText(int32_t controller);

// The strip bar's height: 41 with the object-bar alone, 96 with the learn
// strip alone, 137 with both, 24 with neither.
int32_t songStripBarHeight(bool objectBar, bool learnStrip);
