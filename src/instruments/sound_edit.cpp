/*
 * Turns the integer values of editor controls into a sound's field values and back, and reads or
 * writes a field picked by number, index and slot. An edit goes through controlToField and then
 * editLayerField or writeSoundField; for display, soundFieldValue feeds fieldToControl. Both
 * directions take their scale from conversionOf, so a control shows again what it wrote as long as
 * the field keeps it. A null sound or a field the sound's kind lacks reads as 0 and ignores
 * writes. Nothing is stored here between calls: the state lives in the sounds, their zones and the
 * layer.
 */
#include "sound_edit.h"

#include <cmath>

#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"

namespace {

// Only convFraction uses the control's max; the other two scale by a fixed factor or not at all.
enum { convFraction, convCenti, convInteger };

// The one place that ties a field to its scale. A field not listed falls to convFraction, so a new
// field holding whole numbers has to be added here, or its control value would be divided by max.
int conversionOf(int field) {
    switch (field) {
        case fieldLfoRate: return convCenti;
        case fieldFilter:
        case fieldMode:
        case fieldCoarse:
        case fieldGlide:
        case fieldBendRange:
        case fieldLfoSync:
        case fieldLfoWave:
        case fieldLfoRestart:
        case fieldLfoMul:
        case fieldLfoDiv:
        case fieldLfoDelay:
        case fieldSlotTarget:
        case fieldControllerTarget:
        case fieldCoarse2:
        case fieldPmMul:
        case fieldKeyLow:
        case fieldKeyHigh:
        case fieldVelLow:
        case fieldVelHigh:
        case fieldRootKey:
        case fieldGroup:
        case fieldLoopMode: return convInteger;
        default: return convFraction;
    }
}

// Expects lo <= hi.
int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The nearest integer of a model value an integer field holds; values far
// outside every range end up at the int limits, never undefined.
int toInt(float v) {
    // NaN is the one value that differs from itself. It has to be caught first: it would fail both
    // comparisons below and reach a cast that is undefined for it.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2 to the 31st; the next one up no longer fits an int.
    // From here on the result is held at the int maximum.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483520.0f) return -2147483647;
    return roundShown(v);
}

// Null outside 0..5. This overload is for edits: indexing the sources of a non-const sound can
// give it copies of its own, so code that merely looks should go through the const one.
CEnvelope* envelopeOf(CSound* s, int i) { return i >= 0 && i < 6 ? &s->envelope[i] : nullptr; }
CLfo* lfoOf(CSound* s, int i) { return i >= 0 && i < 4 ? &s->lfo[i] : nullptr; }
// Reading a field copies no shared sources.
const CEnvelope* envelopeOf(const CSound* s, int i) { return i >= 0 && i < 6 ? &s->envelope[i] : nullptr; }
const CLfo* lfoOf(const CSound* s, int i) { return i >= 0 && i < 4 ? &s->lfo[i] : nullptr; }

// The source a slot control edits; the two-stage envelope (6) is never
// edited through a slot.
CModSource* slotSource(CSound* s, int source, int slot) {
    if (source == 6 || slot < 0 || slot > 3) return nullptr;
    return s->sourceById(source);
}
// Makes the same tests as the editing overload. The two must stay alike, or a control would show a
// slot that it cannot edit.
const CModSource* slotSource(const CSound* s, int source, int slot) {
    if (source == 6 || slot < 0 || slot > 3) return nullptr;
    return s->sourceById(source);
}

// Null for a null sound and for one that is not a sample sound, since dynamic_cast yields null in
// both cases. Callers test the result before use.
CSampleZone* firstZoneOf(CSound* s) {
    CSampleSound* ss = dynamic_cast<CSampleSound*>(s);
    return ss ? ss->firstZone() : nullptr;
}

// The position is the target number stored in a slot's index. The first six suit each sound and
// the last four synth sounds alone; modTargetCountFor cuts the list by count, so the synth entries
// must stay at the end.
const char* const kTargetEntries[] = {"", "Pitch", "Volume", "Pan", "Cutoff", "Q", "OscFB", "ModFB", "PhaseMod", "Detune"};

}  // namespace

int roundShown(float v) { return static_cast<int>(std::floor(static_cast<double>(v) + 0.5)); }

// Works by position in CSoundField, so a field put between fieldVolume and fieldControllerTarget
// joins the edit-all group. editLayerField does not ask this itself; the choice is the caller's.
bool isEditAllField(int field) { return field >= fieldVolume && field <= fieldControllerTarget; }

// With max 128, a fraction control at 32 gives 0.25; an LFO rate control at 150 gives 1.5 whatever
// its max.
float controlToField(int field, int value, int max) {
    switch (conversionOf(field)) {
        // A control without a range has max 0 and gives 0 instead of a division by zero.
        case convFraction: return max != 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
        case convCenti: return static_cast<float>(value) * 0.01f;
        default: return static_cast<float>(value);
    }
}

// The inverse of controlToField. Rounding rather than cutting matters: 1 of 127 is stored as an
// inexact fraction, and multiplied by 127 it may land just under 1, which a plain cast would show
// as 0.
int fieldToControl(int field, float value, int max) {
    switch (conversionOf(field)) {
        case convFraction: return toInt(value * static_cast<float>(max));
        case convCenti: return toInt(value * 100.0f);
        default: return toInt(value);
    }
}

// What index means depends on the field: an envelope, an LFO, a source number, a controller or a
// send. An index outside the envelopes, LFOs or sends reads as 0.
float soundFieldValue(const CSound* cs, int field, int index, int slot) {
    if (!cs) return 0.0f;
    // The cast is there for helpers such as firstZoneOf that take a non-const sound. Envelopes,
    // LFOs and slots are still fetched through cs, because fetching them through s could end the
    // sharing of sources on a mere read.
    CSound* s = const_cast<CSound*>(cs);
    const CSynthSound* syn = dynamic_cast<const CSynthSound*>(cs);
    const CEnvelope* e = envelopeOf(cs, index);
    const CLfo* l = lfoOf(cs, index);
    switch (field) {
        case fieldVolume: return s->volume;
        case fieldPan: return s->pan;
        case fieldFilter: return static_cast<float>(s->filter);
        case fieldCutoff: return s->cutoff;
        case fieldQ: return s->q;
        case fieldMode: return s->mode;
        case fieldCoarse: return s->coarse;
        case fieldFine: return s->fine;
        case fieldGlide: return static_cast<float>(s->glide);
        case fieldBendRange: return static_cast<float>(s->bendRange);
        case fieldEnvInitial: return e ? e->initial : 0.0f;
        case fieldEnvAttack: return e ? e->attack : 0.0f;
        case fieldEnvAc: return e ? e->ac : 0.0f;
        case fieldEnvDecay: return e ? e->decay : 0.0f;
        case fieldEnvDc: return e ? e->dc : 0.0f;
        case fieldEnvSustain: return e ? e->sustain : 0.0f;
        case fieldEnvRelease: return e ? e->releaseTime : 0.0f;
        case fieldEnvRc: return e ? e->rc : 0.0f;
        case fieldLfoSync: return l ? static_cast<float>(l->sync) : 0.0f;
        case fieldLfoWave: return l ? static_cast<float>(l->wave) : 0.0f;
        case fieldLfoRestart: return l ? static_cast<float>(l->restart) : 0.0f;
        case fieldLfoRate: return l ? l->rate : 0.0f;
        case fieldLfoMul: return l ? static_cast<float>(l->mul) : 0.0f;
        case fieldLfoDiv: return l ? static_cast<float>(l->div) : 0.0f;
        case fieldLfoDelay: return l ? static_cast<float>(l->delay) : 0.0f;
        case fieldSlotTarget: {
            const CModSource* src = slotSource(cs, index, slot);
            return src ? static_cast<float>(src->params[slot].index) : 0.0f;
        }
        case fieldSlotAmount: {
            const CModSource* src = slotSource(cs, index, slot);
            return src ? src->params[slot].amount : 0.0f;
        }
        case fieldControllerTarget: return static_cast<float>(s->controllerTarget(index));
        case fieldCoarse2: return syn ? syn->coarse2 : 0.0f;
        case fieldPhase2: return syn ? syn->phase2 : 0.0f;
        case fieldModRing: return syn ? syn->modRing : 0.0f;
        case fieldOscRing: return syn ? syn->oscRing : 0.0f;
        case fieldPhaseMod: return syn ? syn->phaseMod : 0.0f;
        case fieldPmMul: return syn ? static_cast<float>(syn->pmMul) : 0.0f;
        case fieldDetune: return syn ? syn->detune : 0.0f;
        case fieldPhase: return syn ? syn->phase : 0.0f;
        case fieldWidth: return syn ? syn->width : 0.0f;
        case fieldFeed1: return syn ? syn->feed1 : 0.0f;
        case fieldFeed2: return syn ? syn->feed2 : 0.0f;
        // Reaches all eight send levels, of which the sound's block stores the first two.
        case fieldSendLevel: return index >= 0 && index < 8 ? s->sends[index] : 0.0f;
        case fieldKeyLow: return static_cast<float>(s->keyLow);
        case fieldKeyHigh: return static_cast<float>(s->keyHigh);
        case fieldVelLow: return static_cast<float>(s->velLow);
        case fieldVelHigh: return static_cast<float>(s->velHigh);
        case fieldRootKey: {
            const CSampleSound* ss = dynamic_cast<const CSampleSound*>(s);
            // The key is the sound's own for its first zone, hence rootKey(0) and not a value of
            // the zone. Without a zone it reads as 0.
            return ss && ss->firstZone() ? static_cast<float>(ss->rootKey(0)) : 0.0f;
        }
        case fieldGroup: return s->chokeGroup;
        case fieldLoopMode: {
            CSampleZone* z = firstZoneOf(s);
            // Only loop value 1 shows as on; any other value a zone may hold shows as 0.
            return z && z->loopOn == 1 ? 1.0f : 0.0f;
        }
        default: return 0.0f;
    }
}

// For a null sound this converts 0, so the control shows 0.
int shownFieldValue(const CSound* sound, int field, int index, int slot, int max) {
    return fieldToControl(field, soundFieldValue(sound, field, index, slot), max);
}

// Converts nothing but the rounding to whole numbers: v must already be a model value, as
// controlToField gives it. Volume, pan, filter, cutoff and q go through the sound's setters; most
// other fields are assigned directly.
void writeSoundField(CSound* s, int field, int index, int slot, float v) {
    if (!s) return;
    CSynthSound* syn = dynamic_cast<CSynthSound*>(s);
    // Both pointers are looked up before the field is known, so they say only whether index would
    // fit: index 5 gives an envelope but no LFO. Each case tests the one it uses.
    CEnvelope* e = envelopeOf(s, index);
    CLfo* l = lfoOf(s, index);
    // Rounded once for all whole-number cases: 2.5 becomes 3 and NaN becomes 0.
    const int n = toInt(v);
    switch (field) {
        case fieldVolume: s->setVolume(v); break;
        case fieldPan: s->setPan(v); break;
        case fieldFilter: s->setFilter(clampInt(n, 0, 2)); break;
        case fieldCutoff: s->setCutoff(v); break;
        case fieldQ: s->setQ(v); break;
        case fieldMode: s->mode = static_cast<uint8_t>(clampInt(n, 0, 1)); break;
        // Coarse holds whole semitones even though it is a float, so 1.6 is stored as 2.0; the
        // fraction belongs in fine, which takes v as it is.
        case fieldCoarse: s->coarse = static_cast<float>(n); break;
        case fieldFine: s->fine = v; break;
        case fieldGlide: s->glide = n; break;
        case fieldBendRange: s->bendRange = n; break;
        case fieldEnvInitial: if (e) e->initial = v; break;
        case fieldEnvAttack: if (e) e->attack = v; break;
        case fieldEnvAc: if (e) e->ac = v; break;
        case fieldEnvDecay: if (e) e->decay = v; break;
        case fieldEnvDc: if (e) e->dc = v; break;
        case fieldEnvSustain: if (e) e->sustain = v; break;
        case fieldEnvRelease: if (e) e->releaseTime = v; break;
        case fieldEnvRc: if (e) e->rc = v; break;
        case fieldLfoSync: if (l) l->sync = n; break;
        case fieldLfoWave: if (l) l->wave = n; break;
        case fieldLfoRestart: if (l) l->restart = n; break;
        case fieldLfoRate: if (l) l->rate = v; break;
        case fieldLfoMul: if (l) l->mul = n; break;
        case fieldLfoDiv: if (l) l->div = n; break;
        case fieldLfoDelay: if (l) l->delay = n; break;
        case fieldSlotTarget:
            if (CModSource* src = slotSource(s, index, slot)) src->params[slot].index = n;
            break;
        case fieldSlotAmount:
            if (CModSource* src = slotSource(s, index, slot)) src->params[slot].amount = v;
            break;
        case fieldControllerTarget:
            // Outside 0..127 there is no map entry, and the write is dropped.
            if (index >= 0 && index < 128) s->controllerMap[index] = static_cast<uint8_t>(n);
            break;
        case fieldCoarse2: if (syn) syn->coarse2 = static_cast<float>(n); break;
        case fieldPhase2: if (syn) syn->phase2 = v; break;
        case fieldModRing: if (syn) syn->modRing = v; break;
        case fieldOscRing: if (syn) syn->oscRing = v; break;
        case fieldPhaseMod: if (syn) syn->phaseMod = v; break;
        case fieldPmMul: if (syn) syn->pmMul = n; break;
        case fieldDetune: if (syn) syn->detune = v; break;
        case fieldPhase: if (syn) syn->phase = v; break;
        case fieldWidth: if (syn) syn->width = v; break;
        case fieldFeed1: if (syn) syn->feed1 = v; break;
        case fieldFeed2: if (syn) syn->feed2 = v; break;
        case fieldSendLevel:
            if (index >= 0 && index < 8) s->sends[index] = v;
            break;
        // Each of the four limits is held to 0..127 on its own; low and high are not compared with
        // each other.
        case fieldKeyLow: s->keyLow = clampInt(n, 0, 127); break;
        case fieldKeyHigh: s->keyHigh = clampInt(n, 0, 127); break;
        case fieldVelLow: s->velLow = clampInt(n, 0, 127); break;
        case fieldVelHigh: s->velHigh = clampInt(n, 0, 127); break;
        case fieldRootKey:
            // The sound's own key: other sounds playing the same zone keep theirs.
            if (CSampleSound* ss = dynamic_cast<CSampleSound*>(s)) ss->setRootKey(0, clampInt(n, 0, 127));
            break;
        case fieldGroup: s->chokeGroup = static_cast<uint8_t>(clampInt(n, 0, 16)); break;
        case fieldLoopMode:
            // The loop belongs to the zone, so unlike the root key this change is heard in each
            // sound that plays the same zone. Any n other than 1 turns the loop off.
            if (CSampleZone* z = firstZoneOf(s)) z->loopOn = n == 1 ? 1 : 0;
            break;
        default: break;
    }
}

// The same value goes to each sound reached; writeSoundField skips those that lack the field, so a
// layer may mix sample and synth sounds.
void editLayerField(CSynthLayer* layer, int field, int index, int slot, float value) {
    if (!layer) return;
    if (!layer->editAll) {
        if (layer->currentSound) writeSoundField(layer->currentSound, field, index, slot, value);
        return;
    }
    // The list's cursor: it starts at null, next() moves it on, and the null returned at the end
    // stops the loop.
    CListNode* n = nullptr;
    while (CSound* s = static_cast<CSound*>(layer->sounds.next(n))) writeSoundField(s, field, index, slot, value);
}

void toggleDistortion(CSound* s) {
    if (s) s->dist = s->dist ? 0 : 1;
}

// A null sound and a sound that is not a synth both come out of the cast as null and are left
// alone.
void toggleOscInvert(CSound* s) {
    if (CSynthSound* syn = dynamic_cast<CSynthSound*>(s)) syn->oscInv = syn->oscInv == 1.0f ? -1.0f : 1.0f;
}

// Without a sound the shorter list of 6 is offered, as for a sample sound.
int modTargetCountFor(const CSound* sound) { return sound && sound->type == kSoundSynth ? 10 : 6; }

// A number outside 0..9 gives the same empty text as target 0, so the caller gets a valid string
// for any stored target.
const char* modTargetEntry(int i) { return i >= 0 && i < 10 ? kTargetEntries[i] : ""; }

int soundIndexInLayer(const CSynthLayer* layer, const CSound* sound) {
    return layer && sound ? layer->sounds.indexOf(const_cast<CSound*>(sound)) : -1;
}

// Changes the layer only when its current sound is missing or no longer in the list.
CSound* settleCurrentSound(CSynthLayer* layer) {
    if (!layer) return nullptr;
    // The list is asked rather than the pointer trusted, so a current sound that was taken out of
    // the layer is replaced as well.
    if (!layer->currentSound || layer->sounds.indexOf(layer->currentSound) < 0)
        layer->currentSound = layer->soundAt(0);
    return layer->currentSound;
}
