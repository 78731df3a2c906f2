#pragma once
// The tracks, devices, cables and parts of a new project's templates
// (1 "Default", 2 "Drum & bass", 3 "MIDI sequencer", 4 "Multi-track
// recorder", 5 "Guitar Project"), built straight into a fresh song while
// the engine is silent: no undo step. And the first tracks of a sequencer
// added on the modular page, before it joins the project: tracks, lanes
// and a part only, nothing the playing graph reads.

class CComp;
class CSequencer;

// Returns the component whose editor the new project shows at once (the
// Guitar Amp of template 5), or null.
CComp* setupTrackTemplate(CSequencer* sequencer, int kind);
void setupDefaultTemplate(CSequencer* sequencer);
void setupDrumAndBassTemplate(CSequencer* sequencer);
void setupMidiSequencerTemplate(CSequencer* sequencer);
void setupRecorderTemplate(CSequencer* sequencer);
CComp* setupGuitarTemplate(CSequencer* sequencer);
void addInstrumentTracks(CSequencer* sequencer);
