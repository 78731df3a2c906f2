// The factory bank. Every recipe starts from a new synth sound (a plain
// sine, the amp envelope on Volume, envelope 1 on Cutoff, the LFOs on
// Pitch, Volume, Pan and Cutoff at amount 0, velocity on Volume, Pan,
// Cutoff and Q at amount 0) and sets what differs. Times of envelope
// stages are fractions whose square is of 5 s (0.1 is 50 ms, 0.5 is 1.25 s).
#include "factory_bank.h"

#include "engine/chorus.h"
#include "engine/delay.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "engine/undo.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_program.h"

namespace {

typedef CSynthSound Sound;

// Replaces both the target and the amount of one slot; the source's other slots keep what the new
// sound gave them. The source's on switch is separate and has to be set by the recipe.
void route(CModSource& source, int slot, int target, float amount) {
    source.params[slot].index = target;
    source.params[slot].amount = amount;
}

// Sustain is a level; the other three are times under the squared rule, so 0.3 means 0.09 x 5 s =
// 450 ms. The on switch, initial and the ac, dc and rc fields are left alone, so a recipe can set
// them before or after this call.
void adsr(CEnvelope& e, float attack, float decay, float sustain, float release) {
    e.attack = attack;
    e.decay = decay;
    e.sustain = sustain;
    e.releaseTime = release;
}

// Changes the amount in slot 0 but not its target, so the index of the LFO picks what moves: 0
// Pitch, 1 Volume, 2 Pan, 3 Cutoff. A call without delayMs writes 0 and clears an earlier delay.
void lfoAt(CLfo& l, int wave, float rate, float amount, int delayMs = 0) {
    l.wave = wave;
    l.rate = rate;
    l.params[0].amount = amount;
    l.delay = delayMs;
}

// Makes the LFO follow the song, with mul / div as a length in beats: 8 / 1 is two bars of four, 1
// / 4 a sixteenth. It shares no field with lfoAt, so the two calls may come in either order;
// recipes pass rate 0 there.
void synced(CLfo& l, int mul, int div, int restart) {
    l.sync = 1;
    l.mul = mul;
    l.div = div;
    l.restart = restart;
}

// Uses the sound's own second effect. The cast is unchecked, so slot 1 of a synth sound has to
// hold a CChorus. Dry stays at full level and wet is added to it.
void chorus(Sound* so, float wet, float delayMs, float hz, float phase, float depth = 0.1f) {
    CChorus* c = static_cast<CChorus*>(so->fx[1]);
    c->setEnabled(1);
    c->setDry(1.0f);
    c->setWet(wet);
    c->setDelay(delayMs);
    c->setFrequency(hz);
    c->setPhase(phase);
    c->setDepth(depth);
}

// The sound's first effect, again by an unchecked cast. Unlike in chorus, dry and wet share the
// level: wet 0.5 leaves dry at 0.5, so raising one lowers the other.
void phaser(Sound* so, float wet, float hz, float feedback) {
    CPhaser* p = static_cast<CPhaser*>(so->fx[0]);
    p->setEnabled(1);
    p->setDry(1.0f - wet);
    p->setWet(wet);
    p->setFrequency(hz);
    p->setFeedback(feedback);
}

// The reverb belongs to the program, not the sound: p->fx[0] is set up once and the sound feeds it
// through sends[0]. The send index has to match the program's effect slot.
void reverbSend(CSynthProgram* p, Sound* so, float level, int sizeMs = 4000) {
    CReverb* r = static_cast<CReverb*>(p->fx[0]);
    r->setEnabled(1);
    r->setSize(sizeMs);
    so->sends[0] = level;
}

// Tempo-synced echoes: mul / div beats per side.
void delaySend(CSynthProgram* p, Sound* so, float level, int mulL, int divL, int mulR, int divR,
               float feedback = 0.35f) {
    // Program slot 1 pairs with sends[1]. At 120 beats a minute 3 / 4 gives 375 ms and 1 / 2 gives
    // 250 ms, so unequal sides echo at different times.
    CDelay* d = static_cast<CDelay*>(p->fx[1]);
    d->setEnabled(1);
    d->setSync(1);
    d->setMulLeft(mulL);
    d->setDivLeft(divL);
    d->setMulRight(mulR);
    d->setDivRight(divR);
    d->setFeedback(feedback);
    so->sends[1] = level;
}

// Plays one octave down. The program parameter has no name because this recipe uses no program
// effect, but it must stay in the signature to fit CRecipe::build.
void danceBass(CSynthProgram*, Sound* so) {
    so->mode = kSoundMono;
    so->glide = 10;
    so->coarse = -12.0f;
    so->feed1 = 0.55f;
    so->phaseMod = 0.25f;
    so->cutoff = 0.5f;
    so->q = 0.55f;
    adsr(so->envelope[0], 0.0f, 0.5f, 0.7f, 0.08f);
    adsr(so->envelope[1], 0.0f, 0.3f, 0.3f, 1.0f);
    so->envelope[1].dc = -0.4f;
    so->vel.params[2].amount = 0.4f;  // harder notes open the filter
}

void eightiesBass(CSynthProgram*, Sound* so) {
    so->coarse = -12.0f;
    so->feed1 = 0.75f;
    so->detune = 0.35f;
    so->width = 0.4f;
    so->cutoff = 0.55f;
    so->q = 0.35f;
    adsr(so->envelope[0], 0.0f, 0.6f, 0.5f, 0.1f);
    adsr(so->envelope[1], 0.0f, 0.35f, 0.25f, 1.0f);
    so->envelope[1].dc = -0.3f;
    chorus(so, 0.3f, 12.0f, 0.8f, 90.0f);
}

void deepBass(CSynthProgram*, Sound* so) {
    so->mode = kSoundMono;
    so->glide = 20;
    so->coarse = -24.0f;
    so->phaseMod = 0.3f;
    so->coarse2 = 12.0f;
    so->feed2 = 0.2f;
    so->cutoff = 0.4f;
    // Each recipe that turns dist on also sets volume below 1: 0.8 here, 0.7 in amplified and
    // massive.
    so->dist = 1;
    so->volume = 0.8f;
    so->envelope[0].releaseTime = 0.12f;
}

// Swells in over about 1 s (0.45 squared x 5 s) and fades for about 2.5 s after release. Decay 0
// with sustain 1 holds the full level between them.
void pads(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.35f;
    so->detune = 0.5f;
    so->width = 0.8f;
    so->phase = 0.25f;
    so->cutoff = 0.5f;
    so->q = 0.2f;
    adsr(so->envelope[0], 0.45f, 0.0f, 1.0f, 0.7f);
    so->envelope[0].ac = -0.3f;
    so->envelope[0].rc = 0.3f;
    adsr(so->envelope[1], 0.6f, 0.0f, 0.8f, 1.0f);
    so->envelope[1].initial = 0.4f;
    lfoAt(so->lfo[2], kLfoSine, 0.2f, 0.3f);   // slow pan
    lfoAt(so->lfo[3], kLfoSine, 0.0f, 0.25f);  // filter sweep over two bars
    synced(so->lfo[3], 8, 1, kLfoFreerun);
    chorus(so, 0.4f, 15.0f, 0.5f, 90.0f);
    reverbSend(p, so, 0.35f);
}

void uprightBass(CSynthProgram*, Sound* so) {
    so->coarse = -12.0f;
    so->feed1 = 0.5106f;
    so->phaseMod = 0.36f;
    so->pmMul = 1;
    so->width = 0.2f;
    so->oscInv = 1.0f;
    so->envelope[0].releaseTime = 0.1f;
    // Set up by hand instead of through chorus(), which would also write a depth of 0.1; here the
    // effect keeps the depth it was made with.
    CChorus* c = static_cast<CChorus*>(so->fx[1]);
    c->setEnabled(1);
    c->setDry(1.0f);
    c->setWet(0.37f);
    c->setDelay(10.0f);
    c->setFrequency(2.6f);
    c->setPhase(58.0f);
}

void eurosynth(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.7f;
    so->detune = 0.4f;
    so->width = 0.6f;
    so->cutoff = 0.65f;
    so->q = 0.45f;
    adsr(so->envelope[0], 0.0f, 0.5f, 0.8f, 0.25f);
    adsr(so->envelope[1], 0.0f, 0.4f, 0.45f, 1.0f);
    // The vibrato waits 250 ms, so short notes stay steady in pitch.
    lfoAt(so->lfo[0], kLfoSine, 5.5f, 0.12f, 250);
    delaySend(p, so, 0.25f, 3, 4, 1, 2);
    reverbSend(p, so, 0.15f);
}

// Sustain 0 lets the note die away in about 1 s even while the key is held.
void digitalPluck(CSynthProgram* p, Sound* so) {
    so->phaseMod = 0.7f;
    so->pmMul = 3;
    so->coarse2 = 12.0f;
    so->modRing = 0.3f;
    so->cutoff = 0.85f;
    adsr(so->envelope[0], 0.0f, 0.45f, 0.0f, 0.3f);
    so->envelope[0].dc = -0.5f;
    // Envelope 2 needs both the switch and a route to take part. Its decay of 450 ms is shorter
    // than the volume's, so the phase modulation fades first and the tail is plainer than the
    // start.
    so->envelope[2].on = 1;
    adsr(so->envelope[2], 0.0f, 0.3f, 0.0f, 0.3f);
    route(so->envelope[2], 0, kTargetPhaseMod, 1.0f);
    reverbSend(p, so, 0.2f);
}

void phaserBass(CSynthProgram*, Sound* so) {
    so->mode = kSoundMono;
    so->glide = 10;
    so->coarse = -12.0f;
    so->feed1 = 0.65f;
    so->cutoff = 0.6f;
    so->q = 0.3f;
    so->envelope[0].releaseTime = 0.1f;
    adsr(so->envelope[1], 0.0f, 0.3f, 0.4f, 1.0f);
    // The phaser sits in the sound itself, so nothing is sent to the program's effects.
    phaser(so, 0.5f, 0.3f, 0.6f);
}

void resonantLead(CSynthProgram* p, Sound* so) {
    so->mode = kSoundMono;
    so->glide = 20;
    so->feed1 = 0.8f;
    so->detune = 0.25f;
    so->cutoff = 0.55f;
    so->q = 0.85f;
    // Just the cutoff envelope is shaped; the volume envelope stays as the new sound has it.
    adsr(so->envelope[1], 0.15f, 0.5f, 0.5f, 1.0f);
    lfoAt(so->lfo[0], kLfoSine, 6.0f, 0.15f, 400);
    lfoAt(so->lfo[3], kLfoTriangle, 0.75f, 0.1f);
    delaySend(p, so, 0.2f, 3, 4, 3, 4);
}

void tremoloPad(CSynthProgram* p, Sound* so) {
    so->detune = 0.35f;
    so->width = 0.7f;
    so->feed1 = 0.25f;
    so->cutoff = 0.6f;
    adsr(so->envelope[0], 0.45f, 0.0f, 1.0f, 0.6f);
    // LFO 1 already points at Volume, so an amount is enough to make the tremolo.
    lfoAt(so->lfo[1], kLfoSine, 6.7f, 0.6f);
    reverbSend(p, so, 0.3f);
}

void trumpet(CSynthProgram*, Sound* so) {
    so->feed1 = 0.6f;
    so->phaseMod = 0.45f;
    so->cutoff = 0.45f;
    so->q = 0.2f;
    // The three envelopes rise at different speeds: volume in 72 ms, phase modulation in about 112
    // ms and cutoff in 200 ms, so the tone goes on brightening after the note has reached its
    // level.
    adsr(so->envelope[0], 0.12f, 0.4f, 0.8f, 0.15f);
    adsr(so->envelope[1], 0.2f, 0.4f, 0.7f, 1.0f);
    so->envelope[2].on = 1;
    adsr(so->envelope[2], 0.15f, 0.3f, 0.6f, 0.2f);
    route(so->envelope[2], 0, kTargetPhaseMod, 1.0f);
    lfoAt(so->lfo[0], kLfoSine, 5.2f, 0.12f, 350);
    so->vel.params[2].amount = 0.5f;
}

void digital(CSynthProgram* p, Sound* so) {
    so->phaseMod = 0.55f;
    so->pmMul = 2;
    // Seven semitones are a fifth, a frequency ratio of about 1.5.
    so->coarse2 = 7.0f;
    so->oscRing = 0.5f;
    so->cutoff = 0.9f;
    adsr(so->envelope[0], 0.0f, 0.55f, 0.4f, 0.2f);
    reverbSend(p, so, 0.2f);
}

void klang(CSynthProgram* p, Sound* so) {
    so->phaseMod = 0.6f;
    so->pmMul = 3;
    so->coarse2 = 14.0f;  // an inharmonic ratio: a bell
    so->detune = 0.2f;
    so->width = 0.3f;
    // Decays for about 4 s with no sustain, while envelope 2 brings the phase modulation down to
    // 0.2 in 1.8 s, so the ring grows purer as it fades.
    adsr(so->envelope[0], 0.0f, 0.9f, 0.0f, 0.6f);
    so->envelope[0].dc = -0.6f;
    so->envelope[2].on = 1;
    adsr(so->envelope[2], 0.0f, 0.6f, 0.2f, 0.6f);
    route(so->envelope[2], 0, kTargetPhaseMod, 1.0f);
    reverbSend(p, so, 0.35f);
}

void amplified(CSynthProgram*, Sound* so) {
    so->coarse = -12.0f;
    so->feed1 = 0.9f;
    so->oscRing = 0.3f;
    so->dist = 1;
    so->volume = 0.7f;
    so->cutoff = 0.6f;
    so->q = 0.3f;
    adsr(so->envelope[0], 0.0f, 0.8f, 0.6f, 0.2f);
    // A delay of half a second keeps the vibrato for held notes.
    lfoAt(so->lfo[0], kLfoSine, 5.0f, 0.1f, 500);
}

void scary(CSynthProgram* p, Sound* so) {
    so->coarse2 = 13.0f;
    so->phaseMod = 0.5f;
    so->detune = 0.6f;
    so->width = 1.0f;
    so->cutoff = 0.6f;
    so->q = 0.6f;
    adsr(so->envelope[0], 0.6f, 0.0f, 1.0f, 0.8f);
    lfoAt(so->lfo[0], kLfoRandom, 0.75f, 0.6f);
    lfoAt(so->lfo[3], kLfoSine, 0.25f, 0.5f);
    // The one recipe that passes its own reverb size, 6000 ms in place of the default 4000.
    reverbSend(p, so, 0.5f, 6000);
}

void leadOn(CSynthProgram* p, Sound* so) {
    so->mode = kSoundMono;
    so->glide = 20;
    so->feed1 = 0.85f;
    so->detune = 0.3f;
    so->width = 0.3f;
    so->cutoff = 0.7f;
    so->q = 0.4f;
    adsr(so->envelope[1], 0.0f, 0.4f, 0.6f, 1.0f);
    so->envelope[2].on = 1;
    adsr(so->envelope[2], 0.0f, 0.35f, 0.4f, 0.2f);
    // Envelope 2 drives the oscillator feedback here; the other recipes that route it use the
    // phase modulation.
    route(so->envelope[2], 0, kTargetOscFB, 1.0f);
    lfoAt(so->lfo[0], kLfoSine, 6.0f, 0.2f, 300);
    delaySend(p, so, 0.3f, 3, 4, 3, 4);
}

void arpeggio(CSynthProgram* p, Sound* so) {
    // A pulse LFO of +-6 semitones around +6: the note and its octave in eighths.
    so->coarse = 6.0f;
    lfoAt(so->lfo[0], kLfoPulse, 0.0f, 6.0f);
    synced(so->lfo[0], 1, 2, kLfoPoly);
    so->phaseMod = 0.4f;
    so->coarse2 = 12.0f;
    so->cutoff = 0.75f;
    adsr(so->envelope[0], 0.0f, 0.5f, 0.5f, 0.2f);
    delaySend(p, so, 0.3f, 3, 4, 1, 2);
}

void flute(CSynthProgram* p, Sound* so) {
    so->phaseMod = 0.15f;
    so->feed1 = 0.1f;
    so->cutoff = 0.55f;
    adsr(so->envelope[0], 0.2f, 0.3f, 0.85f, 0.2f);
    lfoAt(so->lfo[0], kLfoSine, 5.0f, 0.15f, 300);
    // Runs at the vibrato's rate but without its 300 ms delay, so the level moves from the start
    // of the note and the pitch joins in later.
    lfoAt(so->lfo[1], kLfoSine, 5.0f, 0.1f);
    so->vel.params[0].amount = 0.5f;
    reverbSend(p, so, 0.25f);
}

void detune(CSynthProgram*, Sound* so) {
    // The field of the sound, not this function, which has the same name.
    so->detune = 0.7f;
    so->width = 1.0f;
    so->feed1 = 0.6f;
    so->phase = 0.5f;
    so->cutoff = 0.7f;
    so->envelope[0].releaseTime = 0.3f;
    chorus(so, 0.35f, 20.0f, 0.6f, 90.0f);
}

void massive(CSynthProgram* p, Sound* so) {
    so->coarse = -12.0f;
    so->feed1 = 0.9f;
    so->feed2 = 0.4f;
    so->phaseMod = 0.35f;
    so->coarse2 = 7.0f;
    so->detune = 0.6f;
    so->width = 0.9f;
    so->dist = 1;
    so->volume = 0.7f;
    so->cutoff = 0.6f;
    so->q = 0.3f;
    // Shapes the cutoff alone; the volume envelope is not touched.
    adsr(so->envelope[1], 0.0f, 0.5f, 0.5f, 1.0f);
    reverbSend(p, so, 0.2f);
}

void melody(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.45f;
    so->phaseMod = 0.25f;
    so->cutoff = 0.7f;
    adsr(so->envelope[0], 0.0f, 0.6f, 0.6f, 0.25f);
    lfoAt(so->lfo[0], kLfoSine, 5.5f, 0.1f, 400);
    // Equal times on both sides make the echoes land together, unlike in eurosynth.
    delaySend(p, so, 0.2f, 3, 4, 3, 4);
    reverbSend(p, so, 0.15f);
}

void oldPiano(CSynthProgram* p, Sound* so) {
    so->phaseMod = 0.55f;
    so->coarse2 = 12.0f;
    so->modRing = 0.2f;
    so->detune = 0.25f;  // a little out of tune between the sides
    so->cutoff = 0.8f;
    // Like a struck string, a held note still fades to nothing, here over about 3.6 s.
    adsr(so->envelope[0], 0.0f, 0.85f, 0.0f, 0.35f);
    so->envelope[0].dc = -0.5f;
    so->envelope[2].on = 1;
    adsr(so->envelope[2], 0.0f, 0.5f, 0.1f, 0.35f);
    route(so->envelope[2], 0, kTargetPhaseMod, 1.0f);
    // Velocity slot 0 is Volume and slot 2 is Cutoff, so harder notes are both louder and
    // brighter.
    so->vel.params[0].amount = 0.6f;
    so->vel.params[2].amount = 0.4f;
    reverbSend(p, so, 0.15f);
}

void noiser(CSynthProgram*, Sound* so) {
    so->feed1 = 1.0f;
    so->feed2 = 1.0f;
    so->phaseMod = 1.0f;
    so->pmMul = 3;
    so->coarse2 = 31.0f;
    so->modRing = 1.0f;
    so->oscRing = 0.5f;
    // No other recipe changes the filter type; the rest keep the one a new sound starts with.
    so->filter = kFilterBandPass;
    so->cutoff = 0.8f;
    so->q = 0.5f;
    adsr(so->envelope[0], 0.0f, 0.6f, 0.3f, 0.3f);
    lfoAt(so->lfo[3], kLfoRandom, 8.55f, 0.6f);
}

void violina(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.75f;
    so->phaseMod = 0.2f;
    so->cutoff = 0.5f;
    so->q = 0.25f;
    adsr(so->envelope[0], 0.3f, 0.0f, 0.9f, 0.35f);
    // The filter opens in about 610 ms against 450 ms for the volume, so the tone brightens last.
    adsr(so->envelope[1], 0.35f, 0.0f, 0.8f, 1.0f);
    lfoAt(so->lfo[0], kLfoSine, 5.8f, 0.2f, 300);
    chorus(so, 0.2f, 12.0f, 1.2f, 90.0f);
    reverbSend(p, so, 0.3f);
}

// Uses neither effects nor sends, so the sound is shaped by its oscillators, filter and envelopes
// alone.
void synth(CSynthProgram*, Sound* so) {
    so->feed1 = 0.6f;
    so->detune = 0.3f;
    so->width = 0.5f;
    so->cutoff = 0.6f;
    so->q = 0.5f;
    adsr(so->envelope[0], 0.0f, 0.6f, 0.7f, 0.2f);
    adsr(so->envelope[1], 0.0f, 0.45f, 0.3f, 1.0f);
    so->envelope[1].dc = -0.5f;
}

void trance(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.8f;
    so->detune = 0.55f;
    so->width = 0.9f;
    so->phase = 0.3f;
    so->cutoff = 0.7f;
    so->envelope[0].releaseTime = 0.35f;
    // A gate in sixteenths, locked to the song.
    lfoAt(so->lfo[1], kLfoPulse, 0.0f, 0.8f);
    // A quarter of a beat is 125 ms at 120 beats a minute.
    synced(so->lfo[1], 1, 4, kLfoFreerun);
    delaySend(p, so, 0.35f, 3, 4, 3, 4);
    reverbSend(p, so, 0.25f);
}

// Relies on running after buildFactoryProgram has set oscInv to 1, which it replaces with -1.
void pulse(CSynthProgram*, Sound* so) {
    so->feed1 = 0.9f;
    so->oscRing = 0.6f;
    so->width = 1.0f;
    so->oscInv = -1.0f;  // with full width the sides stay apart instead of cancelling
    so->cutoff = 0.6f;
    so->q = 0.4f;
    so->envelope[0].releaseTime = 0.2f;
    lfoAt(so->lfo[3], kLfoTriangle, 0.75f, 0.3f);
}

void strings(CSynthProgram* p, Sound* so) {
    so->feed1 = 0.65f;
    so->detune = 0.5f;
    so->width = 0.8f;
    so->cutoff = 0.5f;
    // Attack 0.5 is 1.25 s; the filter's 0.55 below is about 1.5 s, so it is still opening when
    // the volume is full.
    adsr(so->envelope[0], 0.5f, 0.0f, 1.0f, 0.6f);
    adsr(so->envelope[1], 0.55f, 0.0f, 0.85f, 1.0f);
    lfoAt(so->lfo[0], kLfoSine, 5.0f, 0.1f, 500);
    chorus(so, 0.45f, 18.0f, 0.7f, 90.0f);
    reverbSend(p, so, 0.35f);
}

void analog(CSynthProgram*, Sound* so) {
    so->feed1 = 0.7f;
    so->detune = 0.3f;
    so->cutoff = 0.5f;
    so->q = 0.6f;
    adsr(so->envelope[0], 0.0f, 0.5f, 0.8f, 0.2f);
    adsr(so->envelope[1], 0.0f, 0.4f, 0.35f, 1.0f);
    // An amount of 0.05 semitone is felt more as movement than as vibrato.
    lfoAt(so->lfo[0], kLfoSine, 0.25f, 0.05f);  // drift
}

// Two octaves down is a quarter of the played frequency. With no feedback or phase modulation set,
// the plain sine stays.
void sub(CSynthProgram*, Sound* so) {
    so->coarse = -24.0f;
    so->cutoff = 0.5f;
    so->envelope[0].releaseTime = 0.1f;
}

void randomNotes(CSynthProgram* p, Sound* so) {
    lfoAt(so->lfo[0], kLfoRandom, 0.0f, 12.0f);
    // The pitch and cutoff LFOs get the same length and restart mode, so both change together on
    // each sixteenth.
    synced(so->lfo[0], 1, 4, kLfoPoly);
    lfoAt(so->lfo[3], kLfoRandom, 0.0f, 0.5f);
    synced(so->lfo[3], 1, 4, kLfoPoly);
    so->phaseMod = 0.4f;
    so->coarse2 = 12.0f;
    adsr(so->envelope[0], 0.0f, 0.5f, 0.5f, 0.2f);
    delaySend(p, so, 0.3f, 3, 4, 1, 2);
}

void sinus(CSynthProgram*, Sound* so) {
    so->cutoff = 0.9f;
    so->envelope[0].releaseTime = 0.1f;
    // Written field by field because adsr would also overwrite the attack, sustain and release,
    // which stay as they were. A decay of 1.0 is the full 5 s.
    so->envelope[1].decay = 1.0f;
    so->envelope[1].dc = 0.2f;
}

// A row of the bank. build is called without a null check, so each row needs a function.
struct CRecipe {
    const char* name;
    void (*build)(CSynthProgram* p, Sound* so);
};

// The position in this table is the program's index, so moving a row changes which program an
// index gives. Rows and kFactoryProgramCount must change together: too many rows do not compile,
// too few leave null entries that pass the range checks.
const CRecipe kRecipes[kFactoryProgramCount] = {
    {"DanceBass", danceBass},   {"80's Bass", eightiesBass},  {"DeepBass", deepBass},
    {"Pads", pads},             {"Up-right bass", uprightBass}, {"Eurosynth", eurosynth},
    {"Digital pluck", digitalPluck}, {"Phaser bass", phaserBass}, {"Resonant lead", resonantLead},
    {"Tremolo pad", tremoloPad}, {"Trumpet", trumpet},         {"Digital", digital},
    {"Klang", klang},           {"Amplified", amplified},      {"Scary", scary},
    {"Lead on!", leadOn},       {"Arpeggio", arpeggio},        {"Flute", flute},
    {"Detune", detune},         {"Massive", massive},          {"Melody", melody},
    {"Old piano", oldPiano},    {"Noiser", noiser},            {"Violina", violina},
    {"Synth", synth},           {"Trance", trance},            {"Pulse", pulse},
    {"Strings", strings},       {"Analog", analog},            {"Sub", sub},
    {"Random", randomNotes},    {"Sinus", sinus},
};

}  // namespace

// An index outside the bank gives an empty string.
CStr factoryProgramName(int index) {
    return index >= 0 && index < kFactoryProgramCount ? CStr(kRecipes[index].name) : CStr();
}

// Makes a program with one layer and one synth sound, or returns null for an index outside the
// bank. The program joins no list here; the caller has to place it.
CSynthProgram* buildFactoryProgram(const CProgramContext& context, int index) {
    if (index < 0 || index >= kFactoryProgramCount) return nullptr;
    CSynthProgram* p = context.newProgram();
    p->setName(kRecipes[index].name);
    CSynthLayer* layer = new CSynthLayer;
    p->addLayer(layer);
    p->currentLayer = layer;
    Sound* so = static_cast<Sound*>(context.newSound(kSoundSynth));
    so->setName("synth");
    // These defaults must come before the recipe runs: digitalPluck raises pmMul to 3 and pulse
    // turns oscInv to -1, and setting them later would undo that.
    so->pmMul = 1;
    so->oscInv = 1.0f;
    kRecipes[index].build(p, so);
    layer->addSound(so);
    return p;
}

// Answers three requests: index -1 asks for the number of programs, a valid index fills in the
// name if wanted, and create also builds the program and adds it.
int factoryPreset(const CProgramContext& context, CList* programs, CUndoAction* step, int index, CStr* name,
                  int create) {
    if (index == -1) return kFactoryProgramCount;
    if (index < 0 || index >= kFactoryProgramCount) return 0;
    if (name) *name = kRecipes[index].name;
    // A full list also returns 1, so the result tells that the index exists, not that a program
    // was added.
    if (!create || programs->count >= kMaxPrograms) return 1;
    CSynthProgram* p = buildFactoryProgram(context, index);
    // With an undo step the insertion is left to recordInsert; without one the program goes
    // straight into the list. Doing both could enter it twice.
    if (step)
        step->recordInsert(p, programs, -1);
    else
        programs->add(p);
    return 1;
}
