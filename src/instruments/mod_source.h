#pragma once
// The modulation sources of a synthesizer sound: six envelopes, the
// two-stage pitch envelope, four LFOs, the velocity and one inert source.
// A source holds settings and four routing slots; what moves while a note
// plays lives in the voice (CEnvelopeState, CLfoState).

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"

// Modulation targets: the index of a slot, of a sound's target array and of
// a controller-map entry.
enum {
    kTargetNone = 0,
    kTargetPitch = 1,   // semitones, added
    kTargetVolume = 2,
    kTargetPan = 3,     // added
    kTargetCutoff = 4,
    kTargetQ = 5,
    kTargetOscFB = 6,
    kTargetModFB = 7,
    kTargetPhaseMod = 8,
    kTargetDetune = 9,
    kTargetCount = 10
};

// "Pitch" .. "Detune" for 1..9, "" for none and anything else.
const char* modTargetName(int target);

// Source kinds (the CBase type of a source).
enum { kSourceTwoStage = 0, kSourceEnvelope = 1, kSourceLfo = 2, kSourceVelocity = 3, kSourceInert = 4 };

struct CModSlot {
    uint8_t enabled = 1;  // kept and edited; rendering reads every slot
    int32_t index = 0;    // the target; outside 0..9 the slot does nothing
    float amount = 0.0f;
};

// Envelope stages.
enum { kStageAttack = 0, kStageDecay = 1, kStageSustain = 2, kStageRelease = 3, kStageEnded = 4 };

struct CEnvelopeState {
    uint8_t active;
    int32_t stage;
    float from;
    float to;
    float value;  // the current output
    float curve;
    int32_t samplesLeft;
    int32_t samplesTotal;
};

struct CLfoState {
    float value;  // 0..1
    double phase;      // cycles
    double increment;  // cycles per sample
    int32_t delayLeft;
    int32_t samplesToWrap;
    const double* table;
    // The settings the increment was last worked out from, and its inverse:
    // the control steps divide only when they change.
    double invIncrement;
    float forRate, forTempo;
    int32_t forSync, forMul, forDiv;
};

// The process-wide synthesizer rate that sets envelope stage lengths
// (44100 until a synthesizer is given the project's rate).
float synthRate();
void setSynthRate(float rate);

// Samples of a stage whose time is t (0..1; timeScale ms at 1.0):
// round(timeScale x t^2 x rate / 1000), at most 2^30 (NaN gives 0).
constexpr int32_t kMaxStageSamples = 1 << 30;
int32_t envelopeStageLength(int32_t timeScale, float t);

class CModSource : public CBase {
public:
    explicit CModSource(int sourceType);
    // The voice's state moves; the source's settings stay as they are.
    virtual void start(CEnvelopeState& state) const {}
    virtual void nextStage(CEnvelopeState& state) const {}
    virtual void release(CEnvelopeState& state) const {}
    // The source's own name ("Envelope", "LFO" ...) unless one was set: a
    // bank holds thousands of sounds of thirteen sources each.
    CStr getName() override;

    int32_t id;
    CModSlot params[4];
};

class CEnvelope : public CModSource {
public:
    CEnvelope(float attack = 0.0f, float decay = 0.0f, float sustain = 1.0f, float release = 1.0f);
    void start(CEnvelopeState& state) const override;
    void nextStage(CEnvelopeState& state) const override;
    void release(CEnvelopeState& state) const override;

    int32_t on;         // shown and saved; the sound does not consult it
    int32_t timeScale;  // milliseconds of a stage whose time is 1.0
    float initial;      // level the attack starts from
    float attack, decay, sustain, releaseTime;
    float ac, dc, rc;   // curve shapes of attack, decay and release
};

// Falls from startLevel to 0 at note start, rises to endLevel at note-off;
// its value is added to a synth voice's pitch in semitones.
class CTwoStageEnvelope : public CModSource {
public:
    CTwoStageEnvelope();
    void start(CEnvelopeState& state) const override;
    void nextStage(CEnvelopeState& state) const override;
    void release(CEnvelopeState& state) const override;

    int32_t on;
    int32_t timeScale;
    float fallTime, startLevel, riseTime, endLevel, fallCurve, riseCurve;
};

enum { kLfoSine = 0, kLfoTriangle = 1, kLfoSaw = 2, kLfoPulse = 3, kLfoRandom = 4 };
enum { kLfoFreerun = 0, kLfoPoly = 1, kLfoMono = 2 };

class CLfo : public CModSource {
public:
    CLfo();
    // Table by wave, phase and increment 0, no delay, value 0.5.
    void selectWaveTable(CLfoState& state) const;
    // Cycles per sample at the voice's rate and the project's tempo, held to
    // 0..0.5 (a negative, huge or broken rate would stall the control steps).
    double incrementAt(double voiceRate, float tempo) const;

    int32_t wave;
    float rate;  // Hz when not synced
    int32_t sync;
    int32_t mul, div;  // synced: div / mul cycles per beat
    int32_t delay;     // milliseconds
    int32_t inv;       // shown and saved; the sound does not use it
    int32_t restart;   // kLfoFreerun, kLfoPoly or kLfoMono
};

// N sources of a sound, shared with every sound that still holds the
// defaults (nearly every sound of an imported bank) until the sound's are
// first written. Reads through a const sound never copy; the non-const
// operator[] and begin() make the sound's own copy first (GUI thread). The
// audio thread reads through const only: the shared defaults live as long
// as the program, and the own copy, once made, is never replaced.
template <typename T, int N>
class CSharedSources {
public:
    explicit CSharedSources(const T* defaults) : items(defaults) {}
    ~CSharedSources() { delete[] own; }
    CSharedSources(const CSharedSources&) = delete;
    CSharedSources& operator=(const CSharedSources&) = delete;

    const T& operator[](int i) const { return items.load(std::memory_order_acquire)[i]; }
    T& operator[](int i) { return edit()[i]; }
    const T* begin() const { return items.load(std::memory_order_acquire); }
    const T* end() const { return begin() + N; }
    T* begin() { return edit(); }
    T* end() { return edit() + N; }
    // True while the sound holds no copy of its own.
    bool isShared() const { return own == nullptr; }

private:
    T* edit() {
        if (!own) {
            T* copy = new T[N];
            const T* from = items.load(std::memory_order_relaxed);
            for (int i = 0; i < N; ++i) copy[i] = from[i];
            own = copy;
            items.store(copy, std::memory_order_release);
        }
        return own;
    }
    std::atomic<const T*> items;
    T* own = nullptr;
};
