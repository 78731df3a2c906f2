/*
 * Sets up sounds and prepares voices to play them. A new sound reads one shared set of default
 * envelopes and LFOs until non-const access gives it its own. When a note starts, startVoice
 * resets the voice's factors and filter state, then starts its modulators: their settings stay in
 * the sound, their running state in the voice. A sample sound also keeps a growing list of zones,
 * each paired with a root key that belongs to the sound.
 */
#include "sound.h"

#include <new>

#include "engine/chorus.h"
#include "engine/phaser.h"
#include "sample_zone.h"
#include "synth_math.h"
#include "synth_tables.h"
#include "synth_voice.h"

namespace {
inline float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

namespace {
// The envelopes and LFOs of a new sound, shared by every sound until it
// writes its own.
struct CDefaultSources {
    CEnvelope envelope[6];
    CLfo lfo[4];
    CDefaultSources() {
        // These ids must agree with sourceById: 0..5 are envelopes and 7..10 LFOs. The gaps, 6 and
        // 11, are the two-stage envelope and the velocity source, which each sound holds itself.
        for (int i = 0; i < 6; ++i) envelope[i].id = i;
        for (int i = 0; i < 4; ++i) lfo[i].id = 7 + i;
        envelope[0].on = 1;
        envelope[0].releaseTime = 0.1f;
        envelope[0].params[0].index = kTargetVolume;
        envelope[0].params[0].amount = 1.0f;
        envelope[1].on = 1;
        envelope[1].params[0].index = kTargetCutoff;
        envelope[1].params[0].amount = 1.0f;
        // Relies on the four targets from kTargetPitch on being consecutive, one for each LFO.
        for (int i = 0; i < 4; ++i) lfo[i].params[0].index = kTargetPitch + i;
    }
};

const CDefaultSources& defaultSources() {
    static const CDefaultSources d;
    return d;
}
}  // namespace

CSound::CSound(int kind, int blockSize, float sampleRate)
    : layer(nullptr), mode(kSoundPoly), mute(0), solo(0), targets{}, rendered(0), volume(1.0f), pan(0.0f), filter(kFilterLowPass), cutoff(1.0f), q(0.0f), dist(0),
      coarse(0.0f), fine(0.0f), keyLow(0), keyHigh(127), velLow(0), velHigh(127), chokeGroup(0), glide(0),
      lastPitch(-1.0f), bendRange(12), envelope(defaultSources().envelope), lfo(defaultSources().lfo),
      vel(kSourceVelocity), inert(kSourceInert), spare(0), controllerMap{}, sends{}, fx{} {
    type = kind;
    initSynthTables();
    twoStage.id = 6;
    vel.id = 11;
    vel.params[0].index = kTargetVolume;
    vel.params[1].index = kTargetPan;
    vel.params[2].index = kTargetCutoff;
    vel.params[3].index = kTargetQ;

    // The insert effects process the mix pair in place: they need no
    // scratch buffers of the block size (16 KB a sound at 1024 frames, a
    // bank of thousands of sounds would hold more of them than samples).
    fx[0] = new CPhaser;
    fx[1] = new CChorus;
    fx[0]->type = effectPhaser;
    fx[1]->type = effectChorus;
    for (CDsp* f : fx) f->setSampleRate(sampleRate);
}

CSound::~CSound() {
    delete fx[0];
    delete fx[1];
}

void CSound::setVolume(float v) { volume = clampTo(v, 0.0f, 1.0f); }
void CSound::setPan(float v) { pan = clampTo(v, -1.0f, 1.0f); }
void CSound::setCutoff(float v) { cutoff = clampTo(v, 0.0f, 1.0f); }
void CSound::setQ(float v) { q = clampTo(v, 0.0f, 1.0f); }

// The layer, the name and the last played pitch also stay this sound's own.
void CSound::copySettings(const CSound& o) {
    mode = o.mode;
    mute = o.mute;
    volume = o.volume;
    pan = o.pan;
    filter = o.filter;
    cutoff = o.cutoff;
    q = o.q;
    coarse = o.coarse;
    fine = o.fine;
    keyLow = o.keyLow;
    keyHigh = o.keyHigh;
    velLow = o.velLow;
    velHigh = o.velHigh;
    chokeGroup = o.chokeGroup;
    glide = o.glide;
    bendRange = o.bendRange;
}

int CSound::controllerTarget(int n) const {
    if (n < 0 || n > 127) return kTargetNone;
    // The map holds plain bytes, so an entry can lie at or beyond kTargetCount; it then counts as
    // no target.
    const int t = controllerMap[n];
    return t > 0 && t < kTargetCount ? t : kTargetNone;
}

CModSource* CSound::sourceById(int sourceId) {
    if (sourceId >= 0 && sourceId < 6) return &envelope[sourceId];
    if (sourceId >= 7 && sourceId < 11) return &lfo[sourceId - 7];
    // Only ids 6, 11 and unknown ones get here. The cast is sound because twoStage and vel are
    // members of this non-const object; envelopes and LFOs must not take this route, as the const
    // lookup may return the shared defaults.
    return const_cast<CModSource*>(static_cast<const CSound*>(this)->sourceById(sourceId));
}

const CModSource* CSound::sourceById(int sourceId) const {
    if (sourceId >= 0 && sourceId < 6) return &envelope[sourceId];
    if (sourceId == 6) return &twoStage;
    if (sourceId >= 7 && sourceId < 11) return &lfo[sourceId - 7];
    if (sourceId == 11) return &vel;
    return nullptr;
}

void CSound::startVoice(CSynthVoice* v) {
    v->firstBlock = 1;
    v->sound = this;
    v->volumeFactor = 1.0f;
    v->panOffset = 0.0f;
    v->cutoffFactor = 1.0f;
    // Clears what the voice's previous note left in the filter, so it cannot leak into this one.
    v->lowL = v->bandL = v->highL = 0.0f;
    v->lowR = v->bandR = v->highR = 0.0f;
    // Band-pass and high-pass use the filter value itself as the tap; low-pass and any other value
    // fall back to the low tap.
    v->tapL = v->tapR = (filter == kFilterBandPass || filter == kFilterHighPass) ? filter : kTapLow;
    startModulators(v);
}

void CSound::startModulators(CSynthVoice* v) {
    // Audio thread: the sources are read through const, never copied here.
    const CSound& self = *this;
    v->modCount = kVoiceModulators;
    // Index i is the same in voiceModulator and envStates: envelopes first, then the two-stage
    // envelope.
    for (int i = 0; i < kVoiceModulators; ++i) self.voiceModulator(i).start(v->envStates[i]);

    const double rate = v->sampleRate;
    const CVoiceProject* project = v->project;
    for (int i = 0; i < kVoiceLfos; ++i) {
        CLfoState& s = v->lfoStates[i];
        const CLfo& l = self.lfo[i];
        l.selectWaveTable(s);
        // The delay is in milliseconds: 50 at 44100 Hz gives 2205 samples.
        s.delayLeft = roundClamped(l.delay * rate * 0.001, 0, kMaxStageSamples);
        if (l.restart == kLfoFreerun) {
            // Locked to the transport: the phase this LFO would have if it
            // had run since the last position change, within -0.5..0.5.
            const double inc = l.incrementAt(rate, project ? project->tempo : 120.0f);
            const double cycles = inc * (project ? project->sampleCounter : 0);
            // Dropping whole cycles keeps the phase small: 12.7 cycles round to 13 and leave -0.3.
            // Without a project the counter is taken as 0, so the phase starts at 0.
            s.phase = cycles - roundToInt(cycles);
        } else if (l.restart == kLfoMono) {
            const CSynthVoice* o = v->other;
            // Continues the phase of the same LFO in the other voice, but only while that voice is
            // sounding and plays this very sound; otherwise the LFO starts from 0.
            s.phase = (o && o != v && o->state == kVoiceSounding && o->sound == this) ? o->lfoStates[i].phase : 0.0;
        }
    }
}

CSynthSound::CSynthSound(int blockSize, float sampleRate)
    : CSound(kSoundSynth, blockSize, sampleRate), feed1(0.0f), detune(0.0f), phase(0.0f), width(0.0f),
      phaseMod(0.0f), coarse2(0.0f), phase2(0.0f), feed2(0.0f), oscRing(0.0f), modRing(0.0f), pmMul(1),
      oscInv(1.0f) {
    name = "synth";
}

CSampleSound::CSampleSound(int blockSize, float sampleRate)
    : CSound(kSoundSample, blockSize, sampleRate), zoneCount(0), spareInt(0), zones(nullptr), zoneRoom(0),
      rootKeys(nullptr) {
    name = "sample";
}

CSampleSound::~CSampleSound() {
    delete[] zones;
    delete[] rootKeys;
}

void CSampleSound::addZone(CSampleZone* zone) {
    // The null test has to come first here, because the zone's key is read before the other
    // overload can check it.
    if (zone) addZone(zone, zone->rootKey);
}

void CSampleSound::addZone(CSampleZone* zone, int key) {
    if (!zone || zoneCount >= kMaxZones) return;
    if (zoneCount == zoneRoom) {
        // Room doubles up to the limit: 1, 2, 4 and so on to 64, then 127.
        const int room = zoneRoom == 0 ? 1 : (zoneRoom * 2 < kMaxZones ? zoneRoom * 2 : kMaxZones);
        CSampleZone** grown = new (std::nothrow) CSampleZone*[room];
        uint8_t* grownKeys = grown ? new (std::nothrow) uint8_t[room] : nullptr;
        // Also true when the first allocation failed. Both arrays must exist before either old one
        // is replaced, so running out of memory leaves the sound as it was and the zone is not
        // added.
        if (!grownKeys) {
            delete[] grown;
            return;
        }
        for (int i = 0; i < zoneCount; ++i) {
            grown[i] = zones[i];
            grownKeys[i] = rootKeys[i];
        }
        delete[] zones;
        delete[] rootKeys;
        zones = grown;
        rootKeys = grownKeys;
        zoneRoom = room;
    }
    if (zoneCount == 0) name = pathFileName(zone->path);
    // The key is clamped to 0..127 before narrowing; a plain cast would turn 256 into 0 rather
    // than 127. It is stored at the same index as the zone, so the count may go up only
    // afterwards.
    rootKeys[zoneCount] = static_cast<uint8_t>(key < 0 ? 0 : (key > 127 ? 127 : key));
    zones[zoneCount++] = zone;
}

void CSampleSound::setRootKey(int i, int key) {
    // Changes this sound's copy, not the zone's own rootKey; an index without a zone is ignored.
    if (i >= 0 && i < zoneCount) rootKeys[i] = static_cast<uint8_t>(key < 0 ? 0 : (key > 127 ? 127 : key));
}
