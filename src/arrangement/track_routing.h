#pragma once
// Routing the selected tracks into a chosen input: a component's MIDI
// input, a component's audio input, or another track's MIDI input. Each
// selected track toggles on its own (an existing cable goes, a missing one
// is made) in one undo step with change flags 0x210. A track without the
// output the input needs (a drum track has no MIDI output) is passed over,
// so no cable ever has a missing end.

#include <vector>

class CAudioInPin;
class CBase;
class CChannel;
class CMidiBuffer;
class CSequencer;
class CTrack;
class CUndoAction;

// Records the removal of the cable from the source into the input (held
// by the input's owner) where it exists, else a new one. False, and
// nothing recorded, for a pin without an owner.
bool recordMidiCableToggle(CUndoAction* step, CMidiBuffer* from, CMidiBuffer* in);
bool recordAudioCableToggle(CUndoAction* step, CChannel* from, CAudioInPin* in);

// The selected tracks of the current lanes, in lane order.
std::vector<CTrack*> selectedLaneTracks(CSequencer* sequencer);

// "MIDI connection" for a MIDI input pin, "Audio Cable" for an audio input
// pin; the cable goes into the list of the component that owns the pin.
// False when no track took part (no step).
bool toggleCablesInto(CSequencer* sequencer, const std::vector<CTrack*>& tracks, CBase* inputPin);
