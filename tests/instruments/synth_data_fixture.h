/*
 * Lets a test hold one synthesizer's state, write or read it through a CSynthData, and check the
 * result. data() hands out pointers into a SynthState, so whatever is stored through them lands
 * directly in that object. The comparisons then walk two programs side by side: program to layers,
 * layer to sounds, sound to modulation sources and effects. Fields are checked with EXPECT, so one
 * run reports many differences; ASSERT guards the types and counts that later casts and loops
 * depend on, and on failure it leaves only the function it stands in.
 */
#pragma once
// A synthesizer's stored state held the way the synthesizer holds it (its
// program list, sample pool, channel filter, current program and editor
// bytes), the blocks of a memory stream listed by name and size, and a
// field-by-field comparison of what the blocks store.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/chorus.h"
#include "engine/delay.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"

struct SynthState {
    SynthState() {
        // The array has no initializer, so without this loop its bytes would be indeterminate and
        // two fresh states could differ.
        for (int i = 0; i < kSynthOptionBytes; ++i) options[i] = 0;
    }
    ~SynthState() { clear(); }
    // Programs go before zones, because a sample sound holds plain pointers to zones it does not
    // own; this way no sound outlives a zone it points at. Each list is emptied after its objects
    // are deleted, so no stale pointer remains and the destructor can run this again after an
    // explicit call.
    void clear() {
        CListNode* n = nullptr;
        while (void* p = programs.next(n)) delete static_cast<CSynthProgram*>(p);
        programs.clear();
        // The cursor still belongs to the program list, so it goes back to null before the walk
        // over the pool starts.
        n = nullptr;
        while (void* z = pool.next(n)) delete static_cast<CSampleZone*>(z);
        pool.clear();
    }
    // The result owns nothing. It points at the members of this object, so it must not be used
    // after the state is gone, and its options pointer is the array itself, not a copy.
    CSynthData data() {
        CSynthData d;
        d.programs = &programs;
        d.pool = &pool;
        d.channelFilter = &channelFilter;
        d.currentProgram = &currentProgram;
        d.options = options;
        d.context.blockSize = 256;
        // Shared by every state, as one synthesizer's programs share them.
        static std::vector<float> delayL(480000, 0.0f), delayR(480000, 0.0f);
        // The vectors are static and are not resized, so these pointers stay good after the call
        // returns and are the same in each CSynthData made here.
        d.context.delayL = delayL.data();
        d.context.delayR = delayR.data();
        return d;
    }
    // The cast is unchecked: the list must hold CSynthProgram objects and nothing else, as clear()
    // also deletes its entries as that type. The same goes for zone() and the pool.
    CSynthProgram* program(int i) const { return static_cast<CSynthProgram*>(programs.getAt(i)); }
    CSampleZone* zone(int i) const { return static_cast<CSampleZone*>(pool.getAt(i)); }

    CList programs;
    CList pool;
    int32_t channelFilter = -1;
    int32_t currentProgram = 0;
    uint8_t options[kSynthOptionBytes];
};

// The top-level blocks of a stream: name and declared size, in order.
inline std::vector<std::pair<std::string, int>> blockList(CMemStream& s) {
    std::vector<std::pair<std::string, int>> out;
    // Starting from the beginning lets a test call this straight after writing, when the position
    // is at the end. The position is not put back afterwards.
    s.seek(0, 0);
    CBlockReader r(&s);
    while (r.next()) {
        out.emplace_back(r.name.text(), r.size);
        // Jumping over the payload keeps the walk on the top level. Without it the reader would
        // take the first payload bytes for the next block's header.
        s.seek(r.payloadEnd(), 0);
    }
    return out;
}

// Takes the common base, so velocity, envelopes and LFOs all pass through here for their four
// slots; the text in what tells a failure's source apart.
inline void expectSameSlots(const CModSource& a, const CModSource& b, const std::string& what) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.params[k].enabled, b.params[k].enabled) << what << " slot " << k;
        EXPECT_EQ(a.params[k].index, b.params[k].index) << what << " slot " << k;
        EXPECT_EQ(a.params[k].amount, b.params[k].amount) << what << " slot " << k;
    }
}

// Values are compared exactly, without a tolerance: a number that is stored and read back has to
// return unchanged. Slots are left to expectSameSlots().
inline void expectSameEnvelope(const CEnvelope& a, const CEnvelope& b, const std::string& what) {
    EXPECT_EQ(a.on, b.on) << what;
    EXPECT_EQ(a.timeScale, b.timeScale) << what;
    EXPECT_EQ(a.initial, b.initial) << what;
    EXPECT_EQ(a.attack, b.attack) << what;
    EXPECT_EQ(a.decay, b.decay) << what;
    EXPECT_EQ(a.sustain, b.sustain) << what;
    EXPECT_EQ(a.releaseTime, b.releaseTime) << what;
    EXPECT_EQ(a.ac, b.ac) << what;
    EXPECT_EQ(a.dc, b.dc) << what;
    EXPECT_EQ(a.rc, b.rc) << what;
}

// Every field the "sound", "soundmod" and "soundfx" blocks store.
inline void expectSameSound(CSound* a, CSound* b) {
    // The type of a alone picks the casts for both sounds further down, so a mismatch has to stop
    // here before b is read as the wrong class.
    ASSERT_EQ(a->type, b->type);
    const std::string n = a->name.text();
    EXPECT_EQ(a->name, b->name);
    EXPECT_EQ(a->mode, b->mode) << n;
    EXPECT_EQ(a->chokeGroup, b->chokeGroup) << n;
    EXPECT_EQ(a->volume, b->volume) << n;
    EXPECT_EQ(a->pan, b->pan) << n;
    EXPECT_EQ(a->filter, b->filter) << n;
    EXPECT_EQ(a->cutoff, b->cutoff) << n;
    EXPECT_EQ(a->q, b->q) << n;
    EXPECT_EQ(a->dist, b->dist) << n;
    EXPECT_EQ(a->coarse, b->coarse) << n;
    EXPECT_EQ(a->fine, b->fine) << n;
    EXPECT_EQ(a->glide, b->glide) << n;
    EXPECT_EQ(a->bendRange, b->bendRange) << n;
    EXPECT_EQ(a->sends[0], b->sends[0]) << n;
    EXPECT_EQ(a->sends[1], b->sends[1]) << n;
    EXPECT_EQ(a->mute, b->mute) << n;
    EXPECT_EQ(a->spare, b->spare) << n;
    EXPECT_EQ(a->solo, b->solo) << n;
    EXPECT_EQ(a->keyLow, b->keyLow) << n;
    EXPECT_EQ(a->keyHigh, b->keyHigh) << n;
    EXPECT_EQ(a->velLow, b->velLow) << n;
    EXPECT_EQ(a->velHigh, b->velHigh) << n;
    if (a->type == kSoundSynth) {
        auto* x = static_cast<CSynthSound*>(a);
        auto* y = static_cast<CSynthSound*>(b);
        EXPECT_EQ(x->feed1, y->feed1) << n;
        EXPECT_EQ(x->detune, y->detune) << n;
        EXPECT_EQ(x->phase, y->phase) << n;
        EXPECT_EQ(x->width, y->width) << n;
        EXPECT_EQ(x->feed2, y->feed2) << n;
        EXPECT_EQ(x->phaseMod, y->phaseMod) << n;
        EXPECT_EQ(x->coarse2, y->coarse2) << n;
        EXPECT_EQ(x->phase2, y->phase2) << n;
        EXPECT_EQ(x->pmMul, y->pmMul) << n;
        EXPECT_EQ(x->oscInv, y->oscInv) << n;
        EXPECT_EQ(x->oscRing, y->oscRing) << n;
        EXPECT_EQ(x->modRing, y->modRing) << n;
    } else {
        auto* x = static_cast<CSampleSound*>(a);
        auto* y = static_cast<CSampleSound*>(b);
        // The loop indexes both sounds by the count of x, so unequal counts must not reach it.
        ASSERT_EQ(x->zoneCount, y->zoneCount) << n;
        for (int i = 0; i < x->zoneCount; ++i) {
            // Only the root key, loop switch and loop start are compared; a zone's other fields,
            // such as its start and end frames, can differ unnoticed.
            EXPECT_EQ(x->rootKey(i), y->rootKey(i)) << n;
            EXPECT_EQ(x->zones[i]->loopOn, y->zones[i]->loopOn) << n;
            EXPECT_EQ(x->zones[i]->loopStart, y->zones[i]->loopStart) << n;
        }
    }
    expectSameSlots(a->vel, b->vel, n + " vel");
    expectSameSlots(a->inert, b->inert, n + " inert");
    for (int i = 0; i < 6; ++i) {
        expectSameEnvelope(a->envelope[i], b->envelope[i], n + " envelope " + std::to_string(i));
        // Slots count from envelope 2 on. Envelopes 0 and 1, which a new sound routes to volume
        // and cutoff, have only their stage values compared.
        if (i >= 2) expectSameSlots(a->envelope[i], b->envelope[i], n + " envelope " + std::to_string(i));
    }
    for (int i = 0; i < 4; ++i) {
        const CLfo &x = a->lfo[i], &y = b->lfo[i];
        const std::string w = n + " lfo " + std::to_string(i);
        EXPECT_EQ(x.wave, y.wave) << w;
        EXPECT_EQ(x.rate, y.rate) << w;
        EXPECT_EQ(x.sync, y.sync) << w;
        EXPECT_EQ(x.mul, y.mul) << w;
        EXPECT_EQ(x.div, y.div) << w;
        EXPECT_EQ(x.delay, y.delay) << w;
        EXPECT_EQ(x.inv, y.inv) << w;
        EXPECT_EQ(x.restart, y.restart) << w;
        expectSameSlots(x, y, w);
    }
    for (int c = 0; c < 128; ++c) EXPECT_EQ(a->controllerMap[c], b->controllerMap[c]) << n << " controller " << c;
    // The static casts rely on the fixed places in a sound: phaser first, chorus second.
    const auto* pa = static_cast<CPhaser*>(a->fx[0]);
    const auto* pb = static_cast<CPhaser*>(b->fx[0]);
    EXPECT_EQ(pa->enabled, pb->enabled) << n;
    EXPECT_EQ(pa->dry, pb->dry) << n;
    EXPECT_EQ(pa->wet, pb->wet) << n;
    EXPECT_EQ(pa->frequency, pb->frequency) << n;
    EXPECT_EQ(pa->feedback, pb->feedback) << n;
    EXPECT_EQ(pa->phase, pb->phase) << n;
    EXPECT_EQ(pa->rangeMin, pb->rangeMin) << n;
    EXPECT_EQ(pa->rangeMax, pb->rangeMax) << n;
    const auto* ca = static_cast<CChorus*>(a->fx[1]);
    const auto* cb = static_cast<CChorus*>(b->fx[1]);
    EXPECT_EQ(ca->enabled, cb->enabled) << n;
    EXPECT_EQ(ca->dry, cb->dry) << n;
    EXPECT_EQ(ca->wet, cb->wet) << n;
    EXPECT_EQ(ca->delay, cb->delay) << n;
    EXPECT_EQ(ca->depth, cb->depth) << n;
    EXPECT_EQ(ca->phase, cb->phase) << n;
    EXPECT_EQ(ca->feedback, cb->feedback) << n;
    EXPECT_EQ(ca->frequency, cb->frequency) << n;
}

// Every field the program blocks store.
inline void expectSameProgram(CSynthProgram* a, CSynthProgram* b) {
    EXPECT_EQ(a->name, b->name);
    ASSERT_EQ(a->layers.count, b->layers.count) << a->name.text();
    // The two programs hold different layer objects, so the pointers can't be compared; the
    // position in each list can.
    EXPECT_EQ(a->layers.indexOf(a->currentLayer), b->layers.indexOf(b->currentLayer));
    for (int l = 0; l < a->layers.count; ++l) {
        CSynthLayer* x = a->layerAt(l);
        CSynthLayer* y = b->layerAt(l);
        EXPECT_EQ(x->editAll, y->editAll);
        ASSERT_EQ(x->sounds.count, y->sounds.count);
        // A failed ASSERT in expectSameSound() returns only from that call, so the remaining
        // sounds are still compared.
        for (int s = 0; s < x->sounds.count; ++s) expectSameSound(x->soundAt(s), y->soundAt(s));
    }
    // A program's places differ from a sound's: reverb first, delay second.
    const auto* ra = static_cast<CReverb*>(a->fx[0]);
    const auto* rb = static_cast<CReverb*>(b->fx[0]);
    EXPECT_EQ(ra->enabled, rb->enabled);
    EXPECT_EQ(ra->dry, rb->dry);
    EXPECT_EQ(ra->wet, rb->wet);
    EXPECT_EQ(ra->preDelay, rb->preDelay);
    EXPECT_EQ(ra->size, rb->size);
    const auto* da = static_cast<CDelay*>(a->fx[1]);
    const auto* db = static_cast<CDelay*>(b->fx[1]);
    EXPECT_EQ(da->enabled, db->enabled);
    EXPECT_EQ(da->dry, db->dry);
    EXPECT_EQ(da->wet, db->wet);
    EXPECT_EQ(da->feedback, db->feedback);
    // The note fractions and the free times are both compared whatever sync says, so the values
    // not in use must survive too.
    EXPECT_EQ(da->sync, db->sync);
    EXPECT_EQ(da->mulLeft, db->mulLeft);
    EXPECT_EQ(da->divLeft, db->divLeft);
    EXPECT_EQ(da->mulRight, db->mulRight);
    EXPECT_EQ(da->divRight, db->divRight);
    EXPECT_EQ(da->delayTimeLeft, db->delayTimeLeft);
    EXPECT_EQ(da->delayTimeRight, db->delayTimeRight);
}
