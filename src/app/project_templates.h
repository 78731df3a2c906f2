#pragma once
// The tracks of a new project's templates 1 to 5 ("Default", "Drum &
// bass", "MIDI sequencer", "Multi-track recorder", "Guitar Project");
// template 0 is empty.

class CComp;
class CSequencer;

// Returns the component whose editor the new project opens, or null.
CComp* applyProjectTemplate(CSequencer* sequencer, int kind);
