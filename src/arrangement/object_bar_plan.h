#pragma once
// What the song window's object-bar shows for the selection: the event
// fields of one part with selected events, else the part bar of the
// selected parts, else the track bar of the selected tracks; which groups
// each shows and the values they have in common. Pure: the window builds
// its fields from a plan.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CComp;
class CPart;
class CSequencer;
class CTrack;

enum class CBarKind { kEvents, kParts, kTracks };

// A value the selection has in common: unset, or different.
constexpr int32_t kBarUnset = -2;
constexpr int32_t kBarDifferent = -1;

struct CPartBarPlan {
    CStr name;  // of the last selected part (an alias: its source's)
    std::vector<CPart*> parts;  // selected, in lane order
    int32_t midiParts = 0, audioParts = 0, multiclipParts = 0, drumParts = 0, singleClipParts = 0;
    // Of the single-clip audio parts' first events.
    int32_t coarse = 0;
    float fine = 0.0f;
    int32_t direction = kBarUnset, mode = kBarUnset, gain = kBarUnset, fadeIn = kBarUnset, fadeOut = kBarUnset;
    // Of the MIDI, drum and multi-clip parts: ticks, 0 when they differ.
    int32_t length = kBarUnset;

    bool showTranspose() const { return midiParts > 0 && audioParts == 0 && drumParts == 0; }
    bool showDirection() const { return singleClipParts > 0 && midiParts == 0 && drumParts == 0; }
    bool showResample() const {
        return !parts.empty() && singleClipParts == static_cast<int32_t>(parts.size());
    }
    bool showCoarseFine() const { return showResample() && mode == 2; }
    bool showLength() const { return length != kBarUnset; }
};

struct CTrackBarPlan {
    std::vector<CTrack*> tracks;  // selected, in lane order
    CTrack* last = nullptr;
    int32_t instruments = 0, audio = 0, drums = 0, folders = 0;
    int32_t recordFormat = kBarUnset;  // 1 mono, 2 stereo
    // The instrument the single instrument track plays (its first MIDI
    // output feeds it), or null.
    CComp* programTarget = nullptr;

    int32_t selected() const { return static_cast<int32_t>(tracks.size()); }
    bool single() const { return tracks.size() == 1; }
    bool showName() const { return !tracks.empty(); }
    bool showProgram() const { return programTarget != nullptr; }
    bool showChannel() const { return instruments > 0 && audio == 0; }
    bool showShuffle() const { return !tracks.empty() && folders == 0; }
    bool showChordArp() const { return single() && instruments == 1; }
    bool showMidiInput() const { return (instruments > 0 || drums > 0) && audio == 0; }
    bool showAudioInput() const { return audio > 0 && instruments == 0 && drums == 0; }
    bool showOutputChannel() const { return (audio > 0 || drums > 0) && instruments == 0; }
    bool showMidiOutput() const { return instruments > 0 && audio == 0; }
    bool showRecord() const { return audio > 0 && instruments == 0 && drums == 0; }
};

CBarKind chooseObjectBar(CSequencer* sequencer);
void planPartBar(CSequencer* sequencer, CPartBarPlan* plan);
void planTrackBar(CSequencer* sequencer, CTrackBarPlan* plan);
