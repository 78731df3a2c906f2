#pragma once
// One voice of the synthesizer's pool of 64 (the sequencer's clip voices use
// the same record): what a playing note carries from block to block.

#include <cstdint>

#include "mod_source.h"

class CSound;
class CSampleZone;

// The values of the project root that a voice reads while it renders; the
// owner (the synthesizer, a drum track) refreshes them at every block.
struct CVoiceProject {
    double sampleRate = 44100.0;
    float tempo = 120.0f;       // BPM
    int32_t sampleCounter = 0;  // samples played since the last position change
};

enum { kVoiceFree = 0, kVoiceSounding = 1 };
enum { kTapLow = 0, kTapBand = 1, kTapHigh = 2 };
enum { kVoiceModulators = 7, kVoiceLfos = 4 };
// Oscillators of a synth voice, in the order of the phase arrays.
enum { kCarrierLeft = 0, kCarrierRight = 1, kModulatorLeft = 2, kModulatorRight = 3 };

struct CSynthVoice {
    static constexpr double kNoCache = __builtin_nan("");

    const CVoiceProject* project = nullptr;
    // Raw frames of sample voices are read here (readFrames floats each),
    // with scratch as the file read's work area (scratchFloats floats).
    float* readL = nullptr;
    float* readR = nullptr;
    int32_t readFrames = 0;
    float* scratch = nullptr;
    int32_t scratchFloats = 0;

    int32_t state = kVoiceFree;
    uint8_t firstBlock = 0;
    int32_t tail = 0;  // samples of silence left before the voice is free
    int32_t glideCount = 0;
    float glideStep = 0.0f;  // semitones per sample
    float pitch = 0.0f;      // the glided note number
    float velocity = 0.0f;   // 0..1
    uint8_t chokeGroup = 0;
    uint8_t channel = 0;
    int32_t note = 0;
    CSound* sound = nullptr;
    float sampleRate = 44100.0f;  // the project rate at note-on

    float volumeFactor = 1.0f;
    float panOffset = 0.0f;
    float cutoffFactor = 1.0f;

    // Ramped controls: current values, moved linearly within a step.
    float gainL = 0.0f, gainR = 0.0f, cutoff = 0.0f, oscFb = 0.0f, modFb = 0.0f, phaseMod = 0.0f;

    // State-variable filter per side and the tap each side outputs.
    float lowL = 0.0f, bandL = 0.0f, highL = 0.0f;
    float lowR = 0.0f, bandR = 0.0f, highR = 0.0f;
    int32_t tapL = kTapLow, tapR = kTapLow;

    // States of the sound's six envelopes, then of the two-stage envelope
    // (CSound::voiceModulator gives the source of each).
    int32_t modCount = 0;
    CEnvelopeState envStates[kVoiceModulators] = {};
    CLfoState lfoStates[kVoiceLfos] = {};
    uint32_t randomSeed = 1;  // the random LFO's own sequence

    // Sample voices.
    CSampleZone* zone = nullptr;
    double position = 0.0;  // source frame
    double speed = 1.0;     // source frames per output sample
    int32_t startFrame = 0, endFrame = 0;
    float rateRatio = 1.0f;  // file rate / project rate
    // What the speed was last worked out from (it is kept while they hold).
    double speedSemitones = 0.0;
    float speedRatio = 0.0f;

    // Synth voices: phases in cycles, increments in cycles per sample.
    double phases[4] = {};
    double increments[4] = {};
    double prev[4] = {};  // previous oscillator outputs
    // What the increments were last worked out from (NaN: nothing yet).
    double incrementsPitch = kNoCache, incrementsDetune = kNoCache, incrementsRate = kNoCache;
    float incrementsCoarse2 = 0.0f;

    // A voice of the same sound that already sounded when this one started.
    CSynthVoice* other = nullptr;
};
