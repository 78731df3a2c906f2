#pragma once
// An output channel of a component (kind 16, type 2): a stereo pair of
// block buffers with its mixer strip: trim, four EQ bands, the insert chain,
// fader and pan (applied with 3 ms ramps), mute, solo, peak meters and 32
// post-fader sends into the project's FX buses. After the owner's block its
// buffers hold the post-fader signal that cables carry on.
//
// Levels: volume and send levels are applied squared; the trim multiplies by
// 4 ^ inputGain. Parameter values are plain fields written by the GUI thread
// and read by the audio thread without a lock.

#include <atomic>
#include <cstdint>

#include "engine/meter_level.h"

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/base/shared_value.h"
#include "framework/base/str.h"

class CAudioFile;
class CComp;
class CControl;
class CEqBand;
struct CLatencyDelay;
struct CMidiBufferEvent;

constexpr int kSendCount = 32;
constexpr int kChannelParamCount = 19;  // 0..18; 19 "Solo" lies beyond the count

// Samples per millisecond (the rate / 1000, rounded), process-wide; the
// project root sets it with the sample rate. 44 until then.
extern int32_t samplesPerMs;

// One send slot (kind 0, type 3): send k feeds FX bus k of the project.
class CSend : public CBase {
public:
    CSend(CComp* owner, class CChannel* channel);

    void setParam(int i, float v);  // 0: level
    float getParam(int i);
    CStr paramDisplay(int i);        // 0: "50%" for 0.5

    CComp* owner;
    class CChannel* channel;
    CSharedValue<float> level;  // applied squared; automation moves it during blocks
    int32_t off;      // an off send adds nothing
    int32_t sendAux;  // carried along when send states are collected
};

// The send states of one channel as collected for undo: the channel and
// 32 x (level, off, sendAux).
struct CSendsRecord {
    class CChannel* channel;
    float level[kSendCount];
    int32_t off[kSendCount];
    int32_t aux[kSendCount];
    // The last slot's send, pushed off the end while a bus step has moved
    // the slots up.
    float tailLevel = 0.0f;
    int32_t tailOff = 0, tailAux = -1;
};

class CChannel : public CBase {
public:
    explicit CChannel(CComp* owner);
    ~CChannel() override;
    CChannel(const CChannel&) = delete;
    CChannel& operator=(const CChannel&) = delete;

    // Parameters: v in 0..1; indexes outside 0..19 give "" and 0.0.
    int paramCount() const { return kChannelParamCount; }
    void setParam(int i, float v);
    float getParam(int i);
    CStr paramName(int i);
    CStr paramDisplay(int i);

    // User operations: each reports to the project's parameter hook and
    // marks the project modified.
    void setVolume(float v);
    void setPan(float p);
    void toggleMute();
    void toggleSolo();
    void toggleEqPower(int band);
    void setEqGain(int band, float db, float position);
    void setEqFrequency(int band, float hz, float position);
    void setEqQ(int band, float q, float position);
    void setEqType(int band, int type);
    // The same bound to the mixer strip's widgets (Windows build only).
    void onVolumeWidget(CControl* widget);
    void onPanWidget(CControl* widget);
    void onMuteButton(CControl* button);
    void onSoloButton(CControl* button);
    void toggleEqBand(CControl* button);  // the button's data is the band
    void onEqGain(CControl* widget);
    void onEqFrequency(CControl* widget);
    void onEqQ(CControl* widget);
    void onEqType(CControl* widget);

    // Block operations (audio thread).
    void processDsp(CMidiBufferEvent* events, int frames);
    void setGainTarget(float g, bool ramp);
    void setPanTarget(float p, bool ramp);
    void measurePeaks(int frames);
    // The block pass's fall of the peaks (audio thread).
    void decayPeaks(float step);
    // GUI side.
    void idleInserts();
    void touch();

    void copyParams(CChannel* other);
    void copySettings(CChannel* other);
    void collectSends(CSendsRecord* record);

    void allocBuffers(int frames);
    void freeBuffers();

    CComp* owner;
    // The file an offline render writes this channel's output into (not
    // owned; null when none).
    CAudioFile* renderFile = nullptr;
    int32_t removalMark;
    bool stripFlagA;
    int32_t stripFlagB;  // the EQ section's selected band, 0..3
    // The selected band, kept within 0..3 whatever a file held.
    int selectedEqBand() const { return stripFlagB < 0 ? 0 : stripFlagB > 3 ? 3 : stripFlagB; }
    void selectEqBand(int n) { stripFlagB = n < 0 ? 0 : n > 3 ? 3 : n; }
    float inputGain;  // trim: x 4 ^ inputGain
    float stripLevel;
    float volume;     // fader, applied squared
    float gain, gainStep, gainTarget;
    int32_t gainRamp;  // samples left in the ramp
    float pan;         // -1 left .. 1 right
    float panL, panR, panStepL, panStepR, panTarget;
    int32_t panRamp;
    bool mute;
    bool solo;
    int32_t anySolo;  // stamped by the project root every block
    int32_t channels;
    float* bufferL;
    float* bufferR;
    int32_t bufferFrames;
    CMeterLevel peakL, peakR;  // 0..1, raised by blocks, falling in the idle
    CMeterLevel holdL, holdR;  // may exceed 1
    // The GUI asks for the holds to start over; the next output stage
    // clears them (only the audio thread writes what it raises).
    std::atomic<bool> holdClearRequest{false};
    void requestHoldClear() { holdClearRequest.store(true, std::memory_order_release); }
    int32_t stripSlots[4];
    CSend* sends[kSendCount];
    CList inserts;  // of CComp, owned, in processing order
    CEqBand* eq[4];  // 0 high shelf 10 kHz, 1 peak 2 kHz, 2 peak 800 Hz, 3 low shelf 100 Hz
    uint32_t changeTime;  // ms clock of the last EQ change
    CLatencyDelay* sendDelay;  // delays only what goes to the sends
    // What the sends take this block, before the send levels: the delayed
    // post-fader signal times the solo and mute factor. The output stage
    // fills it (possibly on a worker) and the project root adds it into the
    // FX buses on the audio thread, channel by channel in `order`, so the
    // buses' sums never depend on which thread ran which channel.
    float* tapL;
    float* tapR;
    int32_t tapState;  // 1: filled this block
    // With no send delay and a factor of 1 the tap is the channel's own
    // output, and the flush reads that: a worker writes half as much, and
    // the audio thread has the output from mixing it already.
    bool tapIsOutput = false;
    const float* tapReadL() const { return tapIsOutput ? bufferL : tapL; }
    const float* tapReadR() const { return tapIsOutput ? bufferR : tapR; }
    uint32_t order;    // creation order, process-wide
};
