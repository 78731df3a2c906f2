#pragma once
// One frozen rendering of a lane: the audio file that stands in for the
// frozen component's output channel, played as one clip over the whole file.

#include <atomic>

#include "framework/base/base_object.h"

class CAudioFile;
class CChannel;
class CComp;
class CLane;
struct CAudioEvent;

class CFreezeEntry : public CBase {
public:
    // Takes the audio file; the clip spans all of it.
    CFreezeEntry(CComp* frozen, CChannel* channel, CAudioFile* file, CLane* lane);
    ~CFreezeEntry() override;  // deletes the audio file and frees the clip
    CFreezeEntry(const CFreezeEntry&) = delete;
    CFreezeEntry& operator=(const CFreezeEntry&) = delete;

    CAudioEvent* clip;
    CLane* lane;
    CStr text;
    CComp* frozen;  // the track's instrument, or the track for audio and drum tracks
    CChannel* channel;
    // As a song file stores them, until relinking: the frozen component's
    // index in the project's children (-1: the lane's track) and its channel.
    int32_t storedComp = -1;
    int32_t storedChannel = 0;
    // The sequencer's list of entries the stream thread feeds: the next one,
    // and whether this one is listed (CSequencer::addFrozenStream).
    std::atomic<CFreezeEntry*> nextStreamed{nullptr};
    std::atomic<bool> streamListed{false};
};
