#pragma once
// What the track menu offers for the selected rows of the track list: the
// kinds of tracks and lanes selected, as bits, with the first pin of each
// kind the routing entries act on.

#include <cstdint>

class CAudioInPin;
class CChannel;
class CControllerLane;
class CMidiBuffer;
class CTrack;
class CTrackRows;

enum {
    kSelAudioIn = 0x1,      // an audio track
    kSelAudioOut = 0x2,     // an audio or drum track
    kSelMidiIn = 0x4,       // an instrument or drum track
    kSelMidiOut = 0x8,      // an instrument track
    kSelParamLane = 0x20,   // a parameter lane without a target
    kSelMidiLane = 0x40,    // a MIDI controller lane
};

// What a routing item of the track menu does (its tag); its data names the
// target in the song view's menuTargets.
enum CTrackRoute : int32_t {
    kRouteMidiFrom = 1, kRouteMidiTo = 2, kRouteAudioFrom = 3, kRouteAudioTo = 4, kRouteMidiIntoTrack = 6
};

struct CTrackMenuSelection {
    int32_t bits = 0;
    int32_t instruments = 0, audio = 0, drums = 0, folders = 0;
    int32_t tracks = 0;  // selected shown tracks of every type
    CTrack* firstInstrument = nullptr;
    CMidiBuffer* midiInput = nullptr;
    CChannel* outputChannel = nullptr;
    CAudioInPin* audioInput = nullptr;
    CControllerLane* firstLane = nullptr;
};

// Over the rows whose item (track or controller lane) is selected, in row order.
CTrackMenuSelection trackMenuSelection(const CTrackRows& rows);
