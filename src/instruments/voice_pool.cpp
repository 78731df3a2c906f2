/*
 * Turns notes into voices of a fixed array and mixes those voices down sound by sound. A note-on
 * picks a slot for each matching sound, fills it and lends it the pool's read buffers and scratch;
 * the pointers are copied at that moment, so they must be set before the note. A note-off moves
 * envelopes to release and leaves the slot sounding, so the slot's state, not the key, decides
 * whether it renders. Rendering sums a sound's voices into one mix pair, runs that sound's effects
 * on it, and then feeds the sends and the output.
 */
#include "voice_pool.h"

#include "engine/midi_message.h"
#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"

namespace {
constexpr float kVelocityScale = 0.007874016f;  // 1 / 127

// A glide in samples: 100 ms at 44100 Hz is 4410. 0 means no glide, and the callers test for at
// least 1 before they divide by it.
int glideSamples(int glideMs, double rate) { return roundClamped(glideMs * rate * 0.001, 0, kMaxStageSamples); }
}  // namespace

CVoicePool::CVoicePool()
    : readL(nullptr), readR(nullptr), readFrames(0), scratch(nullptr), scratchFloats(0), noteCounter(0) {}

// Hands a sounding mono voice a new note. The glide starts at v->pitch, so a note that arrives in
// mid-glide goes on from the pitch reached. From 60 to 72 over 4410 samples the step is 12 / 4410,
// about 0.0027 semitones a sample.
void CVoicePool::retrigger(CSynthVoice* v, CSound* sound, int note) {
    v->note = note;
    const int count = glideSamples(sound->glide, project.sampleRate);
    if (count >= 1) {
        v->glideCount = count;
        v->glideStep = (static_cast<float>(note) - v->pitch) / static_cast<float>(count);
    } else {
        v->glideCount = 0;
        v->pitch = static_cast<float>(note);
    }
    // Until envelope 0 is released the modulators run on, so overlapping notes join without a new
    // attack.
    if (v->envStates[0].stage == kStageRelease) sound->startModulators(v);
}

CSynthVoice* CVoicePool::allocVoice(CSound* sound, uint32_t message, int group, bool listed) {
    if (!sound) return nullptr;
    const int note = midiData1(message);
    int candidate = -1, sameSound = -1;
    for (int i = 0; i < kSynthVoices; ++i) {
        CSynthVoice* v = &voices[i];
        if (v->state != kVoiceSounding) {
            candidate = i;
            // An unlisted sound without a choke group takes the first slot that is not sounding.
            // Otherwise the scan goes on, since a voice to retrigger or choke may stand further
            // back.
            if (group == 0 && !listed) break;
            continue;
        }
        // A voice in its silent tail still holds its slot but is not retriggered, stolen or
        // linked.
        if (v->tail > 0) continue;
        if (v->sound == sound) {
            sameSound = i;
            if (sound->mode == kSoundMono) {
                retrigger(v, sound, note);
                return nullptr;
            }
        }
        if (group != 0 && v->chokeGroup == group) {
            candidate = i;  // stolen without release
            break;
        }
    }
    // No slot is free and none could be choked: the note is dropped and lastPitch stays as it was.
    if (candidate < 0) return nullptr;

    CSynthVoice* v = &voices[candidate];
    const double rate = project.sampleRate;
    v->note = note;
    // The last voice of the same sound that the scan met. If that is the very voice being stolen
    // the link is null, so that no voice refers to itself.
    v->other = sameSound >= 0 && sameSound != candidate ? &voices[sameSound] : nullptr;
    // A lastPitch of -1 marks a sound with no earlier note to glide from.
    const int count = sound->lastPitch == -1.0f ? 0 : glideSamples(sound->glide, rate);
    if (count >= 1) {
        v->pitch = sound->lastPitch;
        v->glideStep = (static_cast<float>(note) - sound->lastPitch) / static_cast<float>(count);
        v->glideCount = count;
    } else {
        v->pitch = static_cast<float>(note);
        v->glideCount = 0;
    }
    sound->lastPitch = static_cast<float>(note);
    v->channel = static_cast<uint8_t>(midiChannel(message));
    // The group must fit 8 bits, because the scan above compares the stored value with the full
    // int.
    v->chokeGroup = static_cast<uint8_t>(group);
    v->velocity = static_cast<float>(midiData2(message)) * kVelocityScale;
    v->sound = sound;
    v->sampleRate = static_cast<float>(rate);
    v->tail = 0;
    v->incrementsPitch = v->incrementsDetune = v->incrementsRate = CSynthVoice::kNoCache;
    v->speedSemitones = CSynthVoice::kNoCache;
    // The multiplier is odd, so the product differs for every counter value until the 32-bit
    // counter wraps; notes in the same slot get different seeds.
    v->randomSeed = 0x9E3779B9u * ++noteCounter + static_cast<uint32_t>(candidate);
    if (sound->type == kSoundSample) {
        CSampleZone* z = static_cast<CSampleSound*>(sound)->firstZone();
        v->zone = z;
        v->position = z ? z->startFrame : 0;
        v->speed = 1.0;
        v->startFrame = z ? z->startFrame : 0;
        v->endFrame = z ? z->endFrame : 0;
        // File frames per output sample: a 48000 Hz zone at 44100 Hz gives about 1.088. Without a
        // zone the frame range is 0 to 0 and the ratio 1.
        v->rateRatio = z && rate > 0.0 ? static_cast<float>(z->sampleRate / rate) : 1.0f;
    } else if (sound->type == kSoundSynth) {
        const CSynthSound* s = static_cast<const CSynthSound*>(sound);
        v->phases[kCarrierLeft] = 0.0;
        // The right carrier leads the left by half the phase setting, as a fraction of a cycle:
        // 0.5 starts it at 0.25.
        v->phases[kCarrierRight] = fractionOf(clampD(s->phase * 0.5, -1e9, 1e9));
        v->phases[kModulatorLeft] = 0.0;
        v->phases[kModulatorRight] = fractionOf(clampD((double(s->phase2) + s->phase) * 0.5, -1e9, 1e9));
        for (double& p : v->prev) p = 0.0;
    }
    v->state = kVoiceSounding;
    return v;
}

void CVoicePool::noteOn(CSynthProgram* program, uint32_t message, bool listed) {
    if (!program) return;
    const int note = midiData1(message), velocity = midiData2(message);
    program->forEachSound([&](CSound* s) {
        if (s->mute || note < s->keyLow || note > s->keyHigh || velocity < s->velLow || velocity > s->velHigh)
            return;
        CSynthVoice* v = allocVoice(s, message, s->chokeGroup, listed);
        // Null may also mean that a mono sound took the note on its running voice, which must not
        // be started again.
        if (!v) return;
        v->project = &project;
        v->readL = readL;
        v->readR = readR;
        v->readFrames = readFrames;
        v->scratch = scratch;
        v->scratchFloats = scratchFloats;
        s->startVoice(v);
    });
}

void CVoicePool::noteOff(int note) {
    for (CSynthVoice& v : voices) {
        // A voice already in release is skipped, so a second note-off does not restart its
        // release.
        if (v.state != kVoiceSounding || v.note != note || v.envStates[0].stage == kStageRelease) continue;
        const CSound* sound = v.sound;
        if (!sound) continue;
        for (int i = 0; i < v.modCount; ++i) sound->voiceModulator(i).release(v.envStates[i]);
        // Envelopes whose release time is full hold their level instead.
        for (int i = 1; i < 6 && i < v.modCount; ++i)
            if (sound->envelope[i].releaseTime == 1.0f) v.envStates[i].active = 0;
    }
}

// Cuts the voices at once, with neither release nor tail.
void CVoicePool::allNotesOff() {
    for (CSynthVoice& v : voices) v.state = kVoiceFree;
}

void CVoicePool::releaseVoicesOf(const CSound* sound) {
    for (CSynthVoice& v : voices)
        if (v.state == kVoiceSounding && v.sound == sound) v.state = kVoiceFree;
}

int CVoicePool::soundingCount() const {
    int n = 0;
    for (const CSynthVoice& v : voices) n += v.state == kVoiceSounding;
    return n;
}

void CVoicePool::renderVoices(CSynthProgram* program, int count, int offset, float* mixL, float* mixR,
                              float* outL, float* outR) {
    // The marks of the last call must go first, or the loop below would skip those sounds.
    for (CSynthVoice& v : voices)
        if (v.state == kVoiceSounding && v.sound) v.sound->rendered = 0;
    for (int n = 0; n < kSynthVoices; ++n) {
        CSynthVoice& vn = voices[n];
        if (vn.state != kVoiceSounding || !vn.sound || vn.sound->rendered) continue;
        CSound* sound = vn.sound;
        for (int i = 0; i < count; ++i) mixL[i] = mixR[i] = 0.0f;
        // Two voices at a time: a synth sound runs them side by side.
        CSynthVoice* held = nullptr;
        // Starting at n is enough: an earlier voice of this sound would have rendered it already.
        for (int m = n; m < kSynthVoices; ++m) {
            CSynthVoice& vm = voices[m];
            if (vm.state != kVoiceSounding || vm.sound != sound) continue;
            sound->rendered = 1;
            if (count <= 0) continue;
            if (!held) {
                held = &vm;
                continue;
            }
            sound->renderPair(mixL, mixR, held, &vm, count);
            held = nullptr;
        }
        // The odd voice out: five voices make two pairs and this single render.
        if (held) sound->render(mixL, mixR, held, count);
        // The effects work in place, each on the output of the one before.
        for (CDsp* f : sound->fx) {
            if (!f->enabled) continue;
            f->tempo = project.tempo;
            f->process(mixL, mixR, mixL, mixR, count);
        }
        if (program) {
            for (int k = 0; k < 2; ++k) {
                CDsp* f = program->fx[k];
                const float send = sound->sends[k];
                // Sends are taken after the sound's own effects. Written as !(send > 0), the test
                // also skips a NaN.
                if (!f->enabled || !(send > 0.0f) || !f->scratchL || !f->scratchR) continue;
                if (offset < 0 || offset + count > program->fxFrames) continue;  // a program sized for other blocks
                float* inL = f->scratchL + offset;
                float* inR = f->scratchR + offset;
                for (int i = 0; i < count; ++i) {
                    inL[i] += send * mixL[i];
                    inR[i] += send * mixR[i];
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            outL[offset + i] += mixL[i];
            outR[offset + i] += mixR[i];
        }
    }
}

void applyController(CSound* sound, int target, float value) {
    if (!sound) return;
    switch (target) {
    case kTargetVolume: sound->volume = value; return;
    // Maps 0..1 to -1..1: 0 is left, 0.5 the centre, 1 right.
    case kTargetPan: sound->pan = 2.0f * value - 1.0f; return;
    case kTargetCutoff: sound->cutoff = value; return;
    case kTargetQ: sound->q = value; return;
    default: break;
    }
    // The oscillator fields exist on synth sounds only.
    if (sound->type != kSoundSynth) return;
    CSynthSound* s = static_cast<CSynthSound*>(sound);
    switch (target) {
    case kTargetOscFB: s->feed1 = value; break;
    case kTargetModFB: s->feed2 = value; break;
    case kTargetPhaseMod: s->phaseMod = value; break;
    case kTargetDetune: s->detune = value; break;
    default: break;
    }
}
