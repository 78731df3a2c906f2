#pragma once
// The metronome of the project root: one click synthesised at construction
// (a decaying square wave of about 551 Hz with a random amplitude per
// sample), mixed into the first Audio Out's channel at every beat while the
// song plays, records or counts in. It also carries the count-in before a
// recording and the wait-for-note switch that the transport reads.
//
// Threads: render runs on the audio thread; the GUI writes the settings
// (single integers and floats) without a lock.

#include <cstdint>

#include "framework/base/base_object.h"

class CAudioFile;
class CChannel;
class CProject;

class CMetronome : public CBase {
public:
    static constexpr int kClickFrames = 4096;
    static constexpr int kClickRate = 44100;

    explicit CMetronome(CProject* project);
    ~CMetronome() override;
    CMetronome(const CMetronome&) = delete;
    CMetronome& operator=(const CMetronome&) = delete;

    // Synthesises the click (16-bit mono, 44100 Hz, 4096 frames).
    void makeClick();
    // The position within the beat follows the song position (ticks), and
    // the click's read position with it, so a click that started on the
    // last beat goes on from the right place.
    virtual void setPosition(double ticks);
    // Before a recording from stopped: the count-in in samples (0 unless
    // enabled with the count-in bit), grown to end on a block boundary.
    virtual void prepareCountIn();
    // Adds this block's click into the channel (audio thread). Positions
    // and the count-in advance even without a channel.
    virtual void render(CChannel* channel, int frames);
    // The same with the two work buffers given (block-size floats each).
    void render(CChannel* channel, int frames, float* workL, float* workR);

    CProject* project;
    CAudioFile* click;   // in memory, owned
    int32_t enabled;     // 0 at construction; the settings file gives 1
    int32_t beatLength;  // ticks
    float clickStep;     // click frames per output sample
    double readPosition; // frames into the click
    double position;     // ticks within the beat, 0 .. below beatLength
    float level;         // the click is mixed with gain level x level x 3
    int32_t beats;       // count-in beats
    int32_t mode;        // bit 0 click while playing, 1 while recording, 2 count-in
    int32_t countIn;     // samples of count-in still to go
    int32_t waitForNote; // recording starts with the first note
    int32_t noteArrived;
    bool clickReady;

private:
    float* scratch;  // interleaved frames of one click read
    int32_t scratchSize;
};
