#pragma once
// The metronome as the transport and the block use it: its switches, the
// count-in still to go and the click rendered into the first Audio Out.

#include <cstdint>

class CChannel;
class CProject;

class CMetronome {
public:
    explicit CMetronome(CProject* project);
    virtual ~CMetronome() {}

    // Position in ticks (the root's setPosition and record button).
    virtual void setPosition(double ticks);
    // Before a recording from stopped: sets countIn to the samples of the
    // count-in when the count-in bit is set, else 0.
    virtual void prepareCountIn();
    // Adds the click of this block into the channel (audio thread).
    virtual void render(CChannel* channel, int frames);

    CProject* project;
    int32_t enabled;      // 1
    int32_t mode;         // bit 2: count-in
    int32_t beats;        // 4
    int32_t volume;       // 80
    int32_t countIn;      // samples of count-in still to go
    int32_t waitForNote;  // recording starts with the first note
    int32_t noteArrived;
    double position;
};
