// Audio thread: the pad voice of a drum hit (no allocation).
#include "pad_voice.h"

#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth_voice.h"

// Fills in the caller's voice record from the pad's first sample zone and the given buffers, then
// hands it to the pad's sound to start. Velocity is reset to 1 here, so setPadVoiceLevels has to
// follow this call for a hit's own velocity to hold.
void startPadVoice(CSynthVoice* v, CSound* pad, const CVoiceProject* project, float* readL, float* readR,
                   int32_t readFrames, float* scratch, int32_t scratchFloats, uint8_t group) {
    // Only a sample sound yields a zone; a null pad or another type leaves it null, which below
    // means key 60, an empty frame range and a rate ratio of 1.
    CSampleZone* z = pad && pad->type == kSoundSample ? static_cast<CSampleSound*>(pad)->firstZone() : nullptr;
    const double rate = project ? project->sampleRate : 44100.0;
    v->project = project;
    v->readL = readL;
    v->readR = readR;
    v->readFrames = readFrames;
    v->scratch = scratch;
    v->scratchFloats = scratchFloats;
    // The zone's own key: the pad's tuning alone sets the pitch.
    v->note = z ? static_cast<CSampleSound*>(pad)->rootKey(0) : 60;
    v->pitch = static_cast<float>(v->note);
    v->glideCount = 0;
    v->glideStep = 0.0f;
    v->channel = 0;
    v->chokeGroup = group;
    v->velocity = 1.0f;
    v->sound = pad;
    v->sampleRate = static_cast<float>(rate);
    v->tail = 0;
    v->other = nullptr;
    v->incrementsPitch = v->incrementsDetune = v->incrementsRate = CSynthVoice::kNoCache;
    v->speedSemitones = CSynthVoice::kNoCache;
    v->randomSeed = 0x9E3779B9u;
    v->zone = z;
    v->position = z ? z->startFrame : 0;
    v->speed = 1.0;
    v->startFrame = z ? z->startFrame : 0;
    v->endFrame = z ? z->endFrame : 0;
    // A 48000 Hz zone in a 44100 Hz project gives about 1.088.
    v->rateRatio = z && rate > 0.0 ? static_cast<float>(z->sampleRate / rate) : 1.0f;
    v->state = kVoiceSounding;
    // Comes last, so the sound finds the fields above already set.
    if (pad) pad->startVoice(v);
}

void setPadVoiceLevels(CSynthVoice* v, float gain, float pan, float cutoff) {
    if (!v) return;
    // Written so that NaN fails the first comparison and ends as 0.
    const float g = gain > 0.0f ? (gain < 1.0f ? gain : 1.0f) : 0.0f;
    v->velocity = g;
    // A gain of 0.5 gives velocity 0.5 but a volume factor of 0.25.
    v->volumeFactor = g * g;
    v->panOffset = pan > -1.0f ? (pan < 1.0f ? pan : 1.0f) : -1.0f;
    v->cutoffFactor = cutoff > 0.0f ? (cutoff < 1.0f ? cutoff : 1.0f) : 0.0f;
}
