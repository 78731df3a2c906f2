#pragma once
// The add-track dialog without its window: the choices it remembers in the
// project's named view values, and the tracks it adds in one undo step.

#include <cstdint>

class CProject;
class CSequencer;

enum { kAddDrum = 0, kAddInstrument = 1, kAddAudio = 2, kAddMidi = 3 };
enum { kPlaceTop = 0, kPlaceBelowSelected = 1, kPlaceBottom = 2 };

struct CAddTrackChoices {
    int32_t kind = kAddDrum;       // "add-track-type"
    int32_t count = 1;             // 1..128, not remembered
    int32_t position = kPlaceBelowSelected;  // "add-track-pos"
};

// The remembered kind and position (defaults when missing, a stored value
// out of range kept as it is), count 1.
CAddTrackChoices readAddTrackChoices(CProject* project);
// Stores kind and position (kind 2 named values), before any track is added.
void storeAddTrackChoices(CProject* project, const CAddTrackChoices& choices);
// The track type of a kind: 5 drum, 3 audio, else 2 instrument.
int32_t addTrackType(int32_t kind);
// Where the tracks go: index (-1 appends), step between them and folder;
// a position out of range puts every track at the top (index 0, step 0).
struct CAddTrackPlace {
    int32_t index;
    int32_t step;
    class CTrack* folder;
};
CAddTrackPlace addTrackPlace(CSequencer* sequencer, int32_t position);
// "Add Track": count tracks of the kind at the position; the first alone
// selected and scrolled into view; drum tracks get the built-in kit, MIDI
// tracks a cable into the project's MIDI Out.
void addTracksFromChoices(CSequencer* sequencer, const CAddTrackChoices& choices);
