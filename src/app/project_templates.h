#pragma once
// The tracks of a new project's templates 1 to 5 ("Default", "Drum &
// bass", "MIDI sequencer", "Multi-track recorder", "Guitar Project");
// template 0 is empty. The arrangement's own templates replace these.

class CSequencer;

void applyProjectTemplate(CSequencer* sequencer, int kind);
