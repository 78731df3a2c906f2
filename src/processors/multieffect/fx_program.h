#pragma once
// A Multi Effect program: a named chain of built-in effects. Every effect
// carries its kind in its type.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CDsp;

enum CFxKind : int32_t {
    kFxDelay = 0,
    kFxReverb = 1,
    kFxChorus = 2,
    kFxPhaser = 3,
    kFxBitCrusher = 4,
    kFxFilter = 5,
    kFxCompressor = 6,
    kFxGuitarAmp = 7,
    kFxNone = -1,  // a stored kind this program does not know: does nothing
};

class CFxProgram : public CBase {
public:
    CFxProgram();
    ~CFxProgram() override;  // deletes the effects
    CFxProgram(const CFxProgram&) = delete;
    CFxProgram& operator=(const CFxProgram&) = delete;

    int32_t effectCount() const { return effects.count; }
    CDsp* effectAt(int32_t i) const { return static_cast<CDsp*>(effects.getAt(i)); }

    CList effects;  // of CDsp*, owned, in chain order
};

// A new effect of a kind (0..7), sized and switched off; any other kind
// gives a plain CDsp of kind -1.
CDsp* createEffect(int32_t kind, int32_t blockSize, float sampleRate);
