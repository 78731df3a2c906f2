// The native build has no embedded resources: the built-in sounds come
// from a source the caller sets (setBuiltInSoundSource).
#include "sequencer/model/drum_kit.h"

bool findResourceSound(int32_t, const uint8_t**, int64_t*) { return false; }
