#pragma once
// The add-track command's default track and track names.

#include <cstdint>

#include "framework/base/str.h"

class CSequencer;
class CTrack;

// What the add-track dialog asks for: a track type (2 instrument, 3 audio,
// 5 drum, 1 folder; -3 an audio track set up for guitar, -2 an instrument
// track routed to the MIDI output) and whether a drum track gets the kit.
struct CTrackRequest {
    int32_t trackType = 2;
    bool withKit = false;
};

// One undo step "Add Track": the new track after the first selected one
// (or at the end), selected, with its kit, guitar amp or MIDI output cable
// as asked. Without a request the type follows the first selected track.
CTrack* createDefaultTrack(CSequencer* sequencer, const CTrackRequest* request);
// The next of the eight palette colours new tracks take (0x00BBGGRR),
// wrapping after the eighth; one sequence for the whole run.
int32_t nextTrackColour();
// "instrument", "audio", "folder", "drum" or "track", with "-" and a counter
// while a track of the sequencer has that name.
CStr uniqueTrackName(CSequencer* sequencer, int32_t trackType);
