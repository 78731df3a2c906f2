#pragma once
// The amplifier-model kit behind the Guitar Amp: three models (0 clean,
// 1 crunch, 2 dirty), each an input high-pass and drive into a soft
// asymmetric saturation run at 8x the sample rate with antiderivative
// antialiasing, then DC removal, a tone stack, a speaker low-pass and
// volume. Parameters are 0..1 (0.5 leaves a tone control flat).
//
//   type 0: 0 Bass, 1 Mid, 2 Treble, 3 Volume
//   type 1: 0 Drive, 1 Bass, 2 Treble, 3 Top Cut, 4 Volume
//   type 2: 0 Drive, 1 Bass, 2 Mid, 3 Treble, 4 Presence, 5 Volume

struct AmpModel;

AmpModel* ampModelCreate(int type);  // null for other types
void ampModelDestroy(AmpModel* model);
void ampModelSetSampleRate(AmpModel* model, float rate);
// Writes the outputs; inputs and outputs may be the same buffers.
void ampModelProcess(AmpModel* model, float** inputs, float** outputs, int channels, int frames);
void ampModelSetParameter(AmpModel* model, int index, float value);
float ampModelGetParameter(AmpModel* model, int index);
int ampModelParameterCount(const AmpModel* model);
