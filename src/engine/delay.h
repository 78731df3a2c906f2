#pragma once
// The built-in stereo echo: one line per side with feedback and
// cross-feedback; times in ms or, synced, mul/div of a quarter note.
// Adds the echoes and the dry signal to its outputs.

#include <cstdint>

#include "dsp.h"

class CControl;

class CDelay : public CDsp {
public:
    static constexpr int kBufferFrames = 480000;

    CDelay();
    ~CDelay() override;

    void setFeedback(float v) { feedback = v; }
    void setDelayTimeLeft(float ms) { delayTimeLeft = ms; }
    void setDelayTimeRight(float ms) { delayTimeRight = ms; }
    void setSync(int on) { sync = on; }
    void setMulLeft(int v) { mulLeft = v; }
    void setMulRight(int v) { mulRight = v; }
    // Any divisor is kept; the line it asks for is held within the buffers.
    void setDivLeft(int v) { divLeft = v; }
    void setDivRight(int v) { divRight = v; }
    void setCross(float v) { cross = v; }
    float getFeedback() const { return feedback; }
    float getDelayTimeLeft() const { return delayTimeLeft; }
    float getDelayTimeRight() const { return delayTimeRight; }
    int getSync() const { return sync; }
    int getMulLeft() const { return mulLeft; }
    int getDivLeft() const { return divLeft; }
    int getMulRight() const { return mulRight; }
    int getDivRight() const { return divRight; }
    float getCross() const { return cross; }

    void setEnabled(int on) override;
    // Buffers of at least kBufferFrames floats each, owned by the caller.
    void setSharedBuffers(float* left, float* right);
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Line lengths in samples for the current settings, within the buffers.
    int lengthLeft() const;
    int lengthRight() const;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onFeedbackChange(CControl* sender);  // x 0.01
    void onCrossChange(CControl* sender);     // x 0.01
    void onTimeLeftChange(CControl* sender);  // ms
    void onTimeRightChange(CControl* sender);
    void onMulLeftChange(CControl* sender);
    void onDivLeftChange(CControl* sender);
    void onMulRightChange(CControl* sender);
    void onDivRightChange(CControl* sender);

    int32_t sharedBuffers;
    float feedback;
    float delayTimeLeft;
    float delayTimeRight;
    int32_t sync;
    float* bufferL;
    float* bufferR;
    int32_t posL, posR;
    float cross;
    int32_t mulLeft, divLeft;
    int32_t mulRight, divRight;

private:
    int lineLength(float ms, int mul, int div) const;
    void freeOwnBuffers();
};
