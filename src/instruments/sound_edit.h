#pragma once
// What the synthesizer editor's controls write: one field of a sound, of one
// of its modulation sources, of its first sample zone or of its send levels,
// converted from the control's integer value. The "edit all" rule decides
// which sounds a change reaches: with the layer's flag set every sound of
// the layer, else its current sound. There is no undo for these edits: each
// is one aligned word written while the audio thread renders.

#include <cstdint>

class CSound;
class CSynthLayer;

enum CSoundField {
    fieldNone = 0,
    // Written under the edit-all rule.
    fieldVolume,
    fieldPan,
    fieldFilter,
    fieldCutoff,
    fieldQ,
    fieldMode,
    fieldCoarse,
    fieldFine,
    fieldGlide,
    fieldBendRange,
    fieldEnvInitial,  // index: the envelope 0..5
    fieldEnvAttack,
    fieldEnvAc,
    fieldEnvDecay,
    fieldEnvDc,
    fieldEnvSustain,
    fieldEnvRelease,
    fieldEnvRc,
    fieldLfoSync,  // index: the LFO 0..3
    fieldLfoWave,
    fieldLfoRestart,
    fieldLfoRate,
    fieldLfoMul,
    fieldLfoDiv,
    fieldLfoDelay,
    fieldSlotTarget,  // index: the source number 0..11, slot 0..3
    fieldSlotAmount,
    fieldControllerTarget,  // index: the controller 0..127
    // Written to the shown sound only.
    fieldCoarse2,
    fieldPhase2,
    fieldModRing,
    fieldOscRing,
    fieldPhaseMod,
    fieldPmMul,
    fieldDetune,
    fieldPhase,
    fieldWidth,
    fieldFeed1,
    fieldFeed2,
    fieldSendLevel,  // index: the send 0 reverb, 1 delay
    fieldKeyLow,
    fieldKeyHigh,
    fieldVelLow,
    fieldVelHigh,
    fieldRootKey,   // the first zone's root key
    fieldGroup,     // the choke group
    fieldLoopMode,  // the first zone's loop: 0 off, 1 forward
    fieldCount
};

// Shown values are rounded half up: round(-31.5) is -31.
int roundShown(float v);

// Fields of the edit-all table; the others reach the shown sound only.
bool isEditAllField(int field);

// The model value of a control value: value / max for the fraction fields
// (volume, pan, cutoff, levels, curves ...), value x 0.01 for the LFO rate,
// the integer itself for the rest (indexes, semitones, milliseconds, keys).
float controlToField(int field, int value, int max);
// The integer a control with that max shows for the model value.
int fieldToControl(int field, float value, int max);

// The field's model value in the sound (0 where the sound has no such field).
float soundFieldValue(const CSound* sound, int field, int index, int slot);
// What a control of that max shows of the sound's field.
int shownFieldValue(const CSound* sound, int field, int index, int slot, int max);
// Writes the field of one sound. Fields a sound does not have (synth
// fields of a sample sound, a zone of a sound without one, the two-stage
// source as a slot's source) are left alone.
void writeSoundField(CSound* sound, int field, int index, int slot, float value);
// The edit-all rule: every sound of the layer while its flag is set, else
// its current sound; nothing without a layer.
void editLayerField(CSynthLayer* layer, int field, int index, int slot, float value);

// The toggles of the sound column and the oscillator page (one sound each).
void toggleDistortion(CSound* sound);
// oscInv: 1.0 becomes -1.0, anything else 1.0.
void toggleOscInvert(CSound* sound);

// The names a target list offers for the sound: "", "Pitch", "Volume",
// "Pan", "Cutoff", "Q", and for synth sounds "OscFB", "ModFB", "PhaseMod",
// "Detune"; entry i is target i.
int modTargetCountFor(const CSound* sound);
const char* modTargetEntry(int i);

// A sound of the layer by position, and a sound's position (-1 when absent).
int soundIndexInLayer(const CSynthLayer* layer, const CSound* sound);
// The layer's current sound when it is one of its sounds; otherwise the
// first sound becomes current (none for an empty layer).
CSound* settleCurrentSound(CSynthLayer* layer);
