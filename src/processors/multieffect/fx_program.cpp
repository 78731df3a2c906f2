/*
 * Owns the effects of a program and builds new ones by kind, giving each its type, block size and
 * sample rate before it is handed out.
 */
#include "fx_program.h"

#include "engine/bit_crusher.h"
#include "engine/chorus.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/dsp.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/phaser.h"
#include "engine/reverb.h"

CFxProgram::CFxProgram() { name = "effect"; }

CFxProgram::~CFxProgram() {
    CListNode* node = nullptr;
    // The list holds untyped pointers, so each effect is deleted here as a CDsp before clear()
    // drops the entries.
    for (void* item = effects.next(node); item; item = effects.next(node)) delete static_cast<CDsp*>(item);
    effects.clear();
}

CDsp* createEffect(int32_t kind, int32_t blockSize, float sampleRate) {
    CDsp* fx;
    switch (kind) {
    case kFxDelay: fx = new CDelay; break;
    case kFxReverb: fx = new CReverb; break;
    case kFxChorus: fx = new CChorus; break;
    case kFxPhaser: fx = new CPhaser; break;
    case kFxBitCrusher: fx = new CBitCrusher; break;
    case kFxFilter: fx = new CFilter; break;
    case kFxCompressor: fx = new CCompressor; break;
    case kFxGuitarAmp: fx = new CGuitarAmp; break;
    default:
        fx = new CDsp;
        // The unknown number is not kept: a stored kind 42 becomes -1 and is saved again as -1.
        kind = kFxNone;
        break;
    }
    fx->type = kind;
    fx->setBlockSize(blockSize);
    fx->setSampleRate(sampleRate);
    return fx;
}
