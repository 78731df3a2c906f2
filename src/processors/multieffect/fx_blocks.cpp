/*
 * Turns effect programs into a flat run of named blocks and back. writeFxProgram puts out a "prog"
 * block and then calls writeFxBlock for each effect, whose kind selects the getters that fill the
 * 16 field slots. readFxBlocks walks the same run: it remembers the latest program and the latest
 * effect, since the blocks are siblings that belong together by order alone, and it leaves the
 * slots to readFxFields. The cases of writeFxBlock and readFxFields must take the same fields in
 * the same order, as the slots carry no names.
 */
#include "fx_blocks.h"

#include <cmath>

#include "engine/bit_crusher.h"
#include "engine/block_fields.h"
#include "engine/chorus.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/dsp.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/phaser.h"
#include "engine/read_budget.h"
#include "engine/reverb.h"
#include "framework/base/block_stream.h"
#include "framework/base/list.h"
#include "framework/base/stream.h"
#include "fx_program.h"

namespace {
// Four leading values and 16 slots of 4 bytes each: 16 + 64 = 80. Change it together with
// kFxFields, because the size is declared before the slots are written.
constexpr int kFxBlockSize = 80;
constexpr int kFxFields = 16;  // int32 or float fields after kind, enabled, dry, wet

// Writes the 16 field slots: the given values as their bits, then zeros.
class CFieldWriter {
public:
    explicit CFieldWriter(CStream* s) : stream(s), used(0) {}
    void i(int32_t v) {
        stream->writeInt(v);
        used++;
    }
    void f(double v) {
        stream->writeFloat(static_cast<float>(v));
        used++;
    }
    // Pads up to 16 slots so that the block fills its declared size whatever the kind: a reverb
    // writes 2 values and gets 14 zeros. Values past the 16th are not cut off, so a kind's fields
    // must fit that count.
    void finish() {
        while (used < kFxFields) i(0);
    }

private:
    CStream* stream;
    int used;
};

// A float read from a file as a whole number of milliseconds: cut toward
// zero, kept inside int32 (NaN reads as 0).
int32_t truncatedMs(float v) {
    // NaN is unequal even to itself. It has to leave here, because it would fail both comparisons
    // below and reach the cast.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31. Casting a float outside int32 is undefined, so
    // the limits are tested first; between them 12.9 gives 12 and -12.9 gives -12.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return static_cast<int32_t>(v);
}
}  // namespace

void writeFxBlock(CStream* s, CDsp* fx) {
    // The type picks the static_cast below, so it must match the object's real class; createEffect
    // sets the two together. An effect of type -1 takes the default case and stores 16 zeros.
    int32_t kind = fx->type;
    s->writeBlockHeader("fx", kFxBlockSize);
    s->writeInt(kind);
    s->writeInt(fx->enabled ? 1 : 0);
    s->writeFloat(fx->dry);
    s->writeFloat(fx->wet);
    CFieldWriter w(s);
    switch (kind) {
    case kFxDelay: {
        CDelay* d = static_cast<CDelay*>(fx);
        w.f(d->getFeedback());
        w.i(d->getSync());
        w.i(d->getMulLeft());
        w.i(d->getDivLeft());
        w.i(d->getMulRight());
        w.i(d->getDivRight());
        w.f(d->getDelayTimeLeft());
        w.f(d->getDelayTimeRight());
        w.f(d->getCross());
        break;
    }
    case kFxReverb: {
        CReverb* r = static_cast<CReverb*>(fx);
        w.i(r->getPreDelay());
        // A float holds every whole number only up to 16777216, so a larger size may be rounded in
        // this slot. The "reverbSize" block carries the integer itself.
        w.f(static_cast<double>(r->getSize()));
        break;
    }
    case kFxChorus: {
        CChorus* c = static_cast<CChorus*>(fx);
        w.f(c->getDelay());
        w.f(c->getDepth());
        w.f(c->getPhase());
        w.f(c->getFeedback());
        w.f(c->getFrequency());
        break;
    }
    case kFxPhaser: {
        CPhaser* p = static_cast<CPhaser*>(fx);
        w.f(p->getFrequency());
        w.f(p->getFeedback());
        w.f(p->getPhase());
        w.f(p->getRangeMin());
        w.f(p->getRangeMax());
        break;
    }
    case kFxBitCrusher: {
        CBitCrusher* b = static_cast<CBitCrusher*>(fx);
        w.i(b->getBits());
        w.i(b->getDegrade());
        break;
    }
    case kFxFilter: {
        CFilter* f = static_cast<CFilter*>(fx);
        w.i(f->getType());
        w.f(f->getCutoff());
        w.f(f->getQ());
        break;
    }
    case kFxCompressor: {
        CCompressor* c = static_cast<CCompressor*>(fx);
        w.f(c->getThreshold());
        w.f(c->getRatio());
        w.f(c->getAttack());
        w.f(c->getRelease());
        w.f(c->getGain());
        break;
    }
    case kFxGuitarAmp: {
        CGuitarAmp* a = static_cast<CGuitarAmp*>(fx);
        w.i(a->getChannel());
        // The channel, 4 + 4 + 6 model values and the gate threshold make 16, so no slot is left
        // over. The second loop starts at 1 because the value at (1, 0) has no slot and travels in
        // "ampDrive2".
        for (int k = 0; k <= 3; k++) w.f(a->getModelParam(0, k));
        for (int k = 1; k <= 4; k++) w.f(a->getModelParam(1, k));
        for (int k = 0; k <= 5; k++) w.f(a->getModelParam(2, k));
        w.f(a->getGateThreshold());
        break;
    }
    default:
        break;
    }
    w.finish();
    // A follow-up block has to come after its own "fx" block and before the next one, since the
    // reader applies it to the latest effect.
    if (kind == kFxReverb) {
        s->writeBlockHeader("reverbSize", 4);
        s->writeInt(static_cast<CReverb*>(fx)->getSize());
    } else if (kind == kFxGuitarAmp) {
        s->writeBlockHeader("ampDrive2", 4);
        s->writeFloat(static_cast<CGuitarAmp*>(fx)->getModelParam(1, 0));
    }
}

void writeFxProgram(CStream* s, CFxProgram* p) {
    CStr name = p->getName();
    // The declared size covers the name and the eight zero integers (32 bytes), which leaves 4
    // bytes for what the string stores beside its characters: a name of 5 characters declares 41.
    // The effects are not counted, as their blocks follow this one instead of lying inside it.
    s->writeBlockHeader("prog", 36 + name.length());
    s->writeString(name);
    for (int i = 0; i < 8; i++) s->writeInt(0);
    CListNode* node = nullptr;
    for (void* item = p->effects.next(node); item; item = p->effects.next(node)) writeFxBlock(s, static_cast<CDsp*>(item));
}

namespace {
// Ranges of the effects' stored floats (each effect's setters store what
// they are given): feedback stays in the stable range, times, frequencies
// and levels far beyond any setting but finite.
constexpr float kMaxLevel = 16.0f;
constexpr float kMaxMs = 1e6f;
constexpr float kMaxHz = 1e5f;
constexpr float kBound = kFileFloatBound;

// Reads the kind's fields into a new effect through its setters; the stream
// stands at the first field and ends after the 16 field slots.
void readFxFields(CStream* s, CDsp* fx) {
    // Kept so that the closing seek lands 64 bytes further on, however many slots the kind reads.
    // A delay reads 9 slots (36 bytes), and the seek passes the other 28.
    int start = s->tell();
    switch (fx->type) {
    case kFxDelay: {
        CDelay* d = static_cast<CDelay*>(fx);
        // Each of these statements takes the next slot from the stream, so their order is the file
        // format and has to stay that of writeFxBlock.
        d->setFeedback(readFloatIn(s, -1.0f, 1.0f, d->feedback));
        d->setSync(s->readInt());
        d->setMulLeft(s->readInt());
        d->setDivLeft(s->readInt());
        d->setMulRight(s->readInt());
        d->setDivRight(s->readInt());
        d->setDelayTimeLeft(readFloatIn(s, 0.0f, kMaxMs, d->delayTimeLeft));
        d->setDelayTimeRight(readFloatIn(s, 0.0f, kMaxMs, d->delayTimeRight));
        d->setCross(readFloatIn(s, -kMaxLevel, kMaxLevel, d->cross));
        break;
    }
    case kFxReverb: {
        CReverb* r = static_cast<CReverb*>(fx);
        r->setPreDelay(s->readInt());
        // Whole seconds only; an exact "reverbSize" may follow.
        r->setSizeTruncated(truncatedMs(readFloatIn(s, 0.0f, kMaxMs, 0.0f)));
        break;
    }
    case kFxChorus: {
        CChorus* c = static_cast<CChorus*>(fx);
        c->setDelay(readFloatIn(s, 0.0f, kMaxMs, c->delay));
        c->setDepth(readFloatIn(s, -kMaxLevel, kMaxLevel, c->depth));
        c->setPhase(readFloatIn(s, -kBound, kBound, c->phase));
        c->setFeedback(readFloatIn(s, -1.0f, 1.0f, c->feedback));
        c->setFrequency(readFloatIn(s, 0.0f, kMaxHz, c->frequency));
        break;
    }
    case kFxPhaser: {
        CPhaser* p = static_cast<CPhaser*>(fx);
        p->setFrequency(readFloatIn(s, 0.0f, kMaxHz, p->frequency));
        p->setFeedback(readFloatIn(s, -1.0f, 1.0f, p->feedback));
        p->setPhase(readFloatIn(s, -kBound, kBound, p->phase));
        p->setRangeMin(readFloatIn(s, 0.0f, kMaxHz, p->rangeMin));
        p->setRangeMax(readFloatIn(s, 0.0f, kMaxHz, p->rangeMax));
        break;
    }
    case kFxBitCrusher: {
        CBitCrusher* b = static_cast<CBitCrusher*>(fx);
        b->setBits(s->readInt());
        b->setDegrade(s->readInt());
        break;
    }
    case kFxFilter: {
        CFilter* f = static_cast<CFilter*>(fx);
        f->setType(s->readInt());
        f->setCutoff(readFloatIn(s, 0.0f, 1.0f, f->getCutoff()));
        f->setQ(readFloatIn(s, 0.0f, 1.0f, f->q));
        break;
    }
    case kFxCompressor: {
        // Decibels and milliseconds: each kept finite.
        CCompressor* c = static_cast<CCompressor*>(fx);
        c->setThreshold(readFloatIn(s, -kBound, kBound, static_cast<float>(c->getThreshold())));
        c->setRatio(readFloatIn(s, -kBound, kBound, static_cast<float>(c->getRatio())));
        c->setAttack(readFloatIn(s, 0.0f, kMaxMs, static_cast<float>(c->getAttack())));
        c->setRelease(readFloatIn(s, 0.0f, kMaxMs, static_cast<float>(c->getRelease())));
        c->setGain(readFloatIn(s, -kBound, kBound, static_cast<float>(c->getGain())));
        break;
    }
    case kFxGuitarAmp: {
        CGuitarAmp* a = static_cast<CGuitarAmp*>(fx);
        a->setChannel(s->readInt());
        for (int k = 0; k <= 3; k++) a->setModelParam(0, k, readFloatIn(s, -kBound, kBound, a->getModelParam(0, k)));
        // Starts at 1 like the writer's loop; the value at (1, 0) keeps its default unless an
        // "ampDrive2" block follows.
        for (int k = 1; k <= 4; k++) a->setModelParam(1, k, readFloatIn(s, -kBound, kBound, a->getModelParam(1, k)));
        for (int k = 0; k <= 5; k++) a->setModelParam(2, k, readFloatIn(s, -kBound, kBound, a->getModelParam(2, k)));
        a->setGateThreshold(readFloatIn(s, -kBound, kBound, a->getGateThreshold()));
        break;
    }
    default:
        break;
    }
    // The trailing zero slots (all 64 bytes for an unknown kind).
    s->seek(start + kFxFields * 4, 0);
}
}  // namespace

void readFxBlocks(CStream* s, int end, CList* programs, int32_t* programIndex, int32_t blockSize,
                  float sampleRate) {
    // Sized from the bytes between the stream's position and end, before the loop asks
    // takeReadBudget and takeReadBufferBudget for the cost of each effect.
    CReadBudget budget(end - s->tell());
    CBlockReader r(s, end);
    CFxProgram* program = nullptr;
    CDsp* last = nullptr;  // the effect of the latest "fx" block
    while (r.next()) {
        // Blocks of fixed size are read only when this many bytes are there; a shorter one falls
        // through to the final branch and is skipped, so its fields are not taken from the next
        // block.
        int remaining = r.payloadEnd() - r.payloadStart;
        if (r.name == "progi" && remaining >= 4) {
            *programIndex = s->readInt();
        } else if (r.name == "prog") {
            program = new CFxProgram;
            // Joins the list before its name is read, so the program belongs to the caller's list
            // even when the data ends here. The "fx" blocks that follow go into this program until
            // the next "prog".
            programs->add(program);
            program->setName(s->readString());
            // Without this, a "reverbSize" after the new "prog" would still change the last reverb
            // of the program before it.
            last = nullptr;
            // The 8 reserved int32 are skipped by position: the reader does
            // not seek to the declared end of a known block.
            s->seek(8 * 4, 1);
        } else if (r.name == "fx" && remaining >= kFxBlockSize) {
            // An effect needs a program to belong to: an "fx" block before
            // any "prog" is skipped.
            if (!program) {
                r.skip();
                last = nullptr;
                continue;
            }
            int32_t kind = s->readInt();
            // An effect costs little until it is enabled; then it may make
            // lines of megabytes.
            if (!takeReadBudget(effectBuildCost(-1))) {
                r.skip();
                // Forgets the earlier effect as well: if this was a second reverb, its
                // "reverbSize" would otherwise be applied to the first one.
                last = nullptr;
                continue;
            }
            // A kind outside 0..7 still gives an effect, one that has type -1, so the chain keeps
            // its length and order.
            CDsp* fx = createEffect(kind, blockSize, sampleRate);
            program->effects.add(fx);
            const int32_t on = s->readInt();
            // The buffer cost is asked for only when the effect is stored as on. If the budget
            // refuses it, the effect stays in the chain with its settings but switched off. The
            // cost goes by fx->type, which is -1 for an unknown kind.
            fx->setEnabled(on && !takeReadBufferBudget(effectBuildCost(fx->type)) ? 0 : on);
            fx->dry = readFloatIn(s, 0.0f, kMaxLevel, fx->dry);
            fx->wet = readFloatIn(s, 0.0f, kMaxLevel, fx->wet);
            readFxFields(s, fx);
            last = fx;
        } else if (r.name == "reverbSize" && remaining >= 4) {
            // Read before the check on the effect, so that the stream moves past the value even
            // when no reverb takes it.
            int32_t ms = s->readInt();
            // Only right after the reverb's own "fx" block.
            if (last && last->type == kFxReverb) static_cast<CReverb*>(last)->setSize(ms);
            // One follow-up block per effect: a second "reverbSize" finds no effect and changes
            // nothing.
            last = nullptr;
        } else if (r.name == "ampDrive2" && remaining >= 4) {
            const float v = readFloatIn(s, -kBound, kBound, 0.0f);
            if (last && last->type == kFxGuitarAmp) static_cast<CGuitarAmp*>(last)->setModelParam(1, 0, v);
            last = nullptr;
        } else {
            // Leaves the latest effect as it is, so an unknown block between a reverb and its
            // "reverbSize" does not part them.
            r.skip();
        }
    }
}
