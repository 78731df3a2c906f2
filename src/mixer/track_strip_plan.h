#pragma once
// What the song window's large strip shows for a track: the component whose
// channel it shows (a drum or audio track's own; an instrument track's
// chosen target), the section's text, the target and output choices and
// whether the instrument's programs show. Pure; GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CChannel;
class CComp;
class CTrack;

// The instrument track's chosen target among its targets (the components
// its MIDI outputs feed, sequencer/model/track_targets.h), the first when
// the chosen one is gone (index 0 stored); null without targets.
CComp* currentTrackTarget(CTrack* track);

struct CTrackStripPlan {
    bool shown = false;  // folder tracks and tracks without a component get none
    CComp* comp = nullptr;
    CStr trackName;
    CStr sectionText;
    std::vector<CStr> targetNames;  // more than one: a target selector
    int32_t targetIndex = 0;
    bool programs = false;          // the instrument has more than one program
    std::vector<CStr> outputNames;  // "1: " + pin name, more than one: a selector
    bool outputLabel = false;       // the "Output" row: exactly one output channel
    int32_t outputIndex = 0;
    CChannel* channel = nullptr;    // none: the strip ends after the output row
    int32_t inserts = 0;            // the channel's inserts and the project's buses,
    int32_t buses = 0;              // for the rows of its slot lists
};

// A component's output channels as an output selector lists them: the
// 1-based number, ": " and the channel's pin name.
std::vector<CStr> outputChannelNames(CComp* comp);
// Plans the strip; an instrument track whose chosen target is gone falls
// back to the first and stores index 0. Walks the song: the caller holds
// the model lock, and builds from the plan after.
CTrackStripPlan planTrackStrip(CTrack* track);
// The learn panel's button: "Done" while the controller learn mode runs.
const char* learnButtonText(bool learning);
