#pragma once
// What the song window's part and track bars do: the part name and length
// of the selected parts, and the track fields, which write into the
// selected tracks directly (the project is marked modified). The audio
// fields of the part bar are the editors' setPartsAudio* (one step).

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CPart;
class CSequencer;
class CTrack;

// Every part (an alias: its source) takes the name; the grid repaints.
void setPartsName(CSequencer* sequencer, const std::vector<CPart*>& parts, const CStr& name);
// A length above 0 resizes the selection to it in one "Resize" step; 0
// (and nothing selected) changes nothing. Bounded by kMaxBarLength.
constexpr int32_t kMaxBarLength = 960 * 4 * 10000;
bool setPartsLength(CSequencer* sequencer, int32_t ticks);
// The resampled length of a clip leaving Normal mode, before snapping:
// round(frames x tempo x 16 / rate).
int32_t resampledTicks(int64_t frames, double tempo, double rate);

void setTracksName(CSequencer* sequencer, const std::vector<CTrack*>& tracks, const CStr& name);
// "M.Ch": entry 0 "All" (-1), entries 1..16 channels 0..15.
void setTracksMidiChannel(CSequencer* sequencer, const std::vector<CTrack*>& tracks, int32_t entry);
// "Shuffle" 0..100 percent; its quantization entry 0 "8" (480 ticks), 1 "16" (240).
void setTracksShuffle(CSequencer* sequencer, const std::vector<CTrack*>& tracks, int32_t percent);
void setTracksShuffleQuantization(CSequencer* sequencer, const std::vector<CTrack*>& tracks, int32_t entry);
void setTracksSensitivity(CSequencer* sequencer, const std::vector<CTrack*>& tracks, int32_t percent);
// "Record": entry 0 mono, 1 stereo, for the audio tracks among them.
void setTracksRecordFormat(CSequencer* sequencer, const std::vector<CTrack*>& tracks, int32_t entry);
// A source chosen in an input field's menu, for every selected track of
// the field's kind (instrument and drum tracks for a MIDI output pin,
// audio tracks for an output channel): the cable from it into the track's
// first input is removed where it exists, made where not. One step,
// "MIDI Cable" or "Audio Cable"; false when no track takes it.
class CBase;
bool toggleSourceCables(CSequencer* sequencer, const std::vector<CTrack*>& tracks, CBase* source);
// A menu entry's tick: the cable from the source into the track's input exists.
bool sourceConnected(CTrack* track, CBase* source);
// A destination chosen in an output field's menu (a MIDI input pin or an
// audio input pin of a component): for every selected track of the
// field's kind (instrument tracks for MIDI; audio and drum tracks for
// audio), the cable from its first MIDI output or first output channel into
// the pin is removed where it exists, made where not. One step, "MIDI
// connection" or "Audio Cable"; false when no track has such an output.
bool toggleDestinationCables(CSequencer* sequencer, const std::vector<CTrack*>& tracks, CBase* targetPin);
// The track's first output of the pin's kind (MIDI output pin or output
// channel) for a destination pin of that kind, or null.
CBase* trackOutputFor(CTrack* track, CBase* targetPin);
// The shuffle quantization entry a track shows: 0 for 480 ticks, 1 for 240, -1 else.
int32_t shuffleEntry(const CTrack* track);
