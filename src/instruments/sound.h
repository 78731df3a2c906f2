#pragma once
// A sound of a synthesizer layer: a sample sound (plays its first sample
// zone) or a synth sound (two sine oscillators with phase modulation). Every
// sound carries the common voice settings, twelve modulation sources, a
// controller map, send levels and two insert effects (phaser, chorus).

#include <cstdint>

#include "engine/dsp.h"
#include "engine/meter_level.h"
#include "framework/base/base_object.h"
#include "mod_source.h"

class CSynthLayer;
class CSampleZone;
struct CSynthVoiceRun;
class CStream;
class CZoneIndex;
struct CSynthVoice;

// Sound kinds (the CBase type of a sound).
enum { kSoundSample = 1, kSoundSynth = 2 };
enum { kFilterLowPass = 0, kFilterBandPass = 1, kFilterHighPass = 2 };
enum { kSoundPoly = 0, kSoundMono = 1 };

class CSound : public CBase {
public:
    // The insert effects are made for the project's block size and rate.
    CSound(int kind, int blockSize, float sampleRate);
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Adds count samples of the voice into left and right (audio thread).
    virtual void render(float* left, float* right, CSynthVoice* voice, int count) {}
    // The same for two voices, a's samples added before b's.
    virtual void renderPair(float* left, float* right, CSynthVoice* a, CSynthVoice* b, int count) {
        render(left, right, a, count);
        render(left, right, b, count);
    }
    // Makes the voice this sound's: factors, filter, taps, modulators.
    virtual void startVoice(CSynthVoice* voice);
    // (Re)starts the envelopes and LFOs on the voice.
    virtual void startModulators(CSynthVoice* voice);

    void setVolume(float v);  // 0..1
    void setPan(float v);     // -1..1
    void setCutoff(float v);  // 0..1
    void setQ(float v);       // 0..1
    void setFilter(int filterType) { filter = filterType; }
    // Mode, mute, levels, filter, tuning, ranges, choke group, glide and bend
    // range (not distortion, solo, sources, sends or effects).
    void copySettings(const CSound& other);
    void toggleMute() { mute = mute == 1 ? 0 : 1; }
    void toggleSolo() { solo = solo == 1 ? 0 : 1; }
    // The target that controller n drives (0 for none and for n outside 0..127).
    int controllerTarget(int n) const;
    // The modulation source with id 0..11 (envelopes, two-stage, LFOs,
    // velocity), or null; the non-const one is the sound's own, to edit.
    CModSource* sourceById(int sourceId);
    const CModSource* sourceById(int sourceId) const;
    // Modulator i of a voice of this sound: envelopes 0..5, then the
    // two-stage envelope. Resolved at every use, never kept in the voice:
    // the first edit of a sound at the shared defaults gives it sources of
    // its own, and a sounding note follows them from then on.
    const CModSource& voiceModulator(int i) const {
        if (i < 6) return envelope[i];
        return twoStage;
    }

    // The sound's blocks (sound_blocks.cpp): "sound" (its reader starts
    // after the kind byte; zones by their number in the pool), "soundmod"
    // and "soundfx". Each writes its whole block, header included.
    void writeBlock(CStream* s, const CZoneIndex& pool);
    void readBlock(CStream* s, const CZoneIndex& pool);
    void writeModBlock(CStream* s);
    void readModBlock(CStream* s);
    void writeFxBlock(CStream* s);
    void readFxBlock(CStream* s);

    CSynthLayer* layer;
    uint8_t mode;  // kSoundPoly or kSoundMono
    uint8_t mute;
    uint8_t solo;
    float targets[kTargetCount];  // rewritten at every control step of a voice
    int32_t rendered;             // set while the synth renders this sound's voices
    // The sound's level meter (0..1) and its peaks: raised by the voices,
    // falling in the idle.
    CMeterLevel meterL, meterR, peakL, peakR;
    // Audio thread: one voice's block levels into the meters.
    void raiseMeters(float left, float right) {
        peakL.raise(left);
        peakR.raise(right);
        meterL.raise(left > 1.0f ? 1.0f : left);
        meterR.raise(right > 1.0f ? 1.0f : right);
    }
    float volume;
    float pan;
    int32_t filter;
    float cutoff;
    float q;
    uint8_t dist;
    float coarse, fine;  // semitones
    int32_t keyLow, keyHigh;
    int32_t velLow, velHigh;
    uint8_t chokeGroup;  // 0 none, 1..16
    int32_t glide;       // milliseconds
    float lastPitch;     // the note this sound played last; -1 none
    int32_t bendRange;   // semitones
    // Entry 0 shapes the volume, entry 1 the cutoff. Shared with the
    // defaults until written (see CSharedSources): the audio thread reads
    // them through a const sound.
    CSharedSources<CEnvelope, 6> envelope;
    CSharedSources<CLfo, 4> lfo;
    CTwoStageEnvelope twoStage;
    CModSource vel;    // the voice's velocity
    CModSource inert;  // kept, saved and edited; never evaluated
    uint8_t spare;
    // The editor's choice of envelope (2 + n) and LFO on the Mod page; not saved.
    uint8_t selectedEnvelope = 0;
    uint8_t selectedLfo = 0;
    uint8_t controllerMap[128];  // a target per controller (stored as bytes)
    float sends[8];  // 0 reverb, 1 delay; the others are kept in memory only
    CDsp* fx[2];     // phaser, chorus
};

class CSynthSound : public CSound {
public:
    CSynthSound(int blockSize = 1024, float sampleRate = 44100.0f);
    void render(float* left, float* right, CSynthVoice* voice, int count) override;
    // Two voices whose control steps match run side by side.
    void renderPair(float* left, float* right, CSynthVoice* a, CSynthVoice* b, int count) override;

    float feed1;     // carrier feedback
    float detune;
    float phase;     // carrier stereo phase offset, cycles
    float width;
    float phaseMod;
    float coarse2;   // modulator offset, semitones
    float phase2;    // modulator phase offset, cycles
    float feed2;     // modulator feedback
    float oscRing;
    float modRing;
    int32_t pmMul;   // multiplier of the phase modulation
    float oscInv;    // +1 or -1: the right carrier's sign

private:
    // The steps of a voice's render (synth_voice_render.cpp).
    void startRun(CSynthVoiceRun& r, CSynthVoice* v);
    void prepareStep(CSynthVoiceRun& r, int count);
    void workOutIncrements(CSynthVoiceRun& r);
    void workOutIncrements(CSynthVoiceRun& a, CSynthVoiceRun& b);
    void runStep(CSynthVoiceRun& r, const float* sine, float* left, float* right);
    void addStepChunk(CSynthVoiceRun& r, const float* taps, int c0, int m, float* left, float* right);
    void finishStep(CSynthVoiceRun& r);
    void endRun(CSynthVoiceRun& r);
};

constexpr int kMaxZones = 127;

class CSampleSound : public CSound {
public:
    CSampleSound(int blockSize = 1024, float sampleRate = 44100.0f);
    ~CSampleSound() override;
    void render(float* left, float* right, CSynthVoice* voice, int count) override;
    // Appends a zone (ignored when 127 are held); the first zone names the
    // sound. The sound plays it from its own root key: the zone's unless
    // one is given (0..127).
    void addZone(CSampleZone* zone);
    void addZone(CSampleZone* zone, int rootKey);
    CSampleZone* firstZone() const { return zoneCount > 0 ? zones[0] : nullptr; }
    // The key at which zone i plays unshifted; 60 for a zone it lacks.
    // Sounds sharing a zone keep keys of their own: retuning one retunes
    // no other.
    int rootKey(int i = 0) const { return i >= 0 && i < zoneCount ? rootKeys[i] : 60; }
    void setRootKey(int i, int key);

    int32_t zoneCount;
    int32_t spareInt;
    // zoneCount entries, not owned: the synthesizer's sample pool holds the
    // zones. Grown as zones are added: nearly every sound holds one, and a
    // bank holds thousands of sounds.
    CSampleZone** zones;

private:
    int32_t zoneRoom;
    uint8_t* rootKeys;  // zoneCount entries beside zones
};
