#pragma once
// Cables between components, each owned by its target. An audio cable
// carries a latency delay line: a power-of-two ring per side, made when
// compensation first gives it a delay (holding the engine guard, never on
// the audio thread).

#include <cstdint>

#include "framework/base/base_object.h"

class CAudioInPin;
class CChannel;
class CComp;
class CMidiBuffer;

constexpr int kDelayRingSize = 32768;
constexpr int kDelayRingMask = kDelayRingSize - 1;

struct CLatencyDelay {
    CLatencyDelay();
    ~CLatencyDelay();
    CLatencyDelay(const CLatencyDelay&) = delete;
    CLatencyDelay& operator=(const CLatencyDelay&) = delete;

    // Makes the rings when a delay of `samples` will need them and they are
    // not there yet; blocks never read them while the delay is 0, so this
    // needs no engine guard.
    void reserve(int32_t samples);
    // Stores the delay, making the rings if reserve did not (no delay when
    // they cannot be had). Holding the engine guard. After a change the
    // first `samples` outputs are zero: only that part of the rings, read
    // before it is written, is cleared.
    void setDelay(int32_t latencySamples, int32_t samples);
    // The delayed signal of n input samples per side, written to out (which
    // may be the input). Delay <= 0 copies. Audio thread.
    void process(const float* inL, const float* inR, float* outL, float* outR, int n);

    union {
        int32_t latency;  // path latency of the cable's source, in samples
        int32_t spare;
    };
    union {
        int32_t readIndex;
        int32_t position;
    };
    union {
        int32_t delaySamples;
        int32_t delay;
    };
    float* left;   // kDelayRingSize each, none until a delay is set
    float* right;
};

// From a source component's output channel into a target's audio input pin.
class CAudioCable : public CBase {
public:
    CAudioCable();
    ~CAudioCable() override;
    CAudioCable(const CAudioCable&) = delete;
    CAudioCable& operator=(const CAudioCable&) = delete;

    // Adds the source channel's first `frames` samples into the target pin,
    // through the delay line when it has a delay, and raises the pin's
    // peaks from the sums. Nothing when either end is missing or marked for
    // removal. Audio thread.
    void mix(int frames);
    bool isLive() const;

    CLatencyDelay* delay;  // owned
    CComp* source;
    CComp* target;
    CAudioInPin* targetPin;
    CChannel* sourceChannel;
};

// From a source's MIDI output pin (type 11) into a target's MIDI input pin
// (type 10). Owns nothing.
class CMidiCable : public CBase {
public:
    CMidiCable();

    int32_t reserved;
    CComp* source;  // the source pin's owner, or what the creator names
    CComp* target;
    CMidiBuffer* targetPin;
    CMidiBuffer* sourcePin;
};
