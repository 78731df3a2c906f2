#pragma once
// The preview's rules that need no thread and no window: what the strip
// shows of a file and of the volume, where a loop starts against the song,
// and how a loop's slices lie in the preview's sound.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

// A preview holds at most this much of a file (and a loop or a clip renders
// at most this much): a long take must not fill the 32-bit address space.
constexpr int32_t kPreviewSeconds = 600;

// The second info line of an audio file: "44100Hz 24bit Mono " (the rate to
// the nearest integer, "Stereo " for two channels).
CStr previewFormatLine(float sampleRate, int32_t bits, int32_t channels);
// Loops and clips show their name only.
bool previewShowsFormat(const CStr& path);
// The browser hands a file of this name to the player: its upper-cased
// extension (none counts) is one of the audio, loop and clip files.
bool isPreviewFileName(const CStr& path);

// The volume slider's text: position 0..100 is the volume x 100 and the
// signal goes by the volume squared, shown in dB ("-12.04 dB" at 50, "-inf"
// at 0).
CStr previewVolumeText(int32_t position);
// The text stays on the side away from the thumb: right-aligned while the
// position is at most half the range.
bool previewVolumeTextRight(int32_t position, int32_t maximum);

// The browser's preview strip sits under the category tree, which starts
// below the search bar and its spacer and ends above the strip's splitter.
// The strip never takes the tree below kMinBrowserTreeHeight, whatever
// height was stored or dragged: the tree, the splitter and the menu with
// "Show preview" stay in reach.
constexpr int32_t kBrowserTreeTop = 26;
constexpr int32_t kPreviewSplitterHeight = 4;
constexpr int32_t kMinBrowserTreeHeight = 48;
// The tallest strip a browser of that height shows (0 when even a tree of
// the least height does not fit).
int32_t previewStripMaximum(int32_t browserHeight);
// The height shown for the wanted one: within 0 and that maximum.
int32_t previewStripShown(int32_t wanted, int32_t browserHeight);

// Ticks from the song position to the next beat (960 per quarter; a whole
// beat on a beat). The position is rounded to a whole tick first.
double ticksToNextBeat(double songTicks);

// One slice of a loop: asked of the loop library once.
struct CPreviewSlice {
    int32_t position = 0;  // 15360ths of a quarter note
    int32_t frames = 0;    // at the output rate
    int32_t at = 0;        // first frame in the preview's sound
};
// Places the slices at the project's tempo (not the loop's own): a slice
// starts at its truncated tick in frames at the rate. Returns the sound's
// length, the largest start + length of all slices, at most maxFrames;
// slices are cut to fit (frames 0 when one starts beyond it).
int64_t layoutPreviewSlices(std::vector<CPreviewSlice>* slices, double rate, double tempo, int64_t maxFrames);

// A 16-bit frame value with v x 32767 added, truncated toward zero and kept
// within -32767..32767; NaN adds nothing.
int16_t mixPreviewSample(int16_t stored, float v);
