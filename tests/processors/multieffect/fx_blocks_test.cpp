/*
 * Checks the block format that effect programs are stored in, by writing them to a memory stream,
 * reading them back and comparing. A "prog" block opens a program, and the "fx" blocks after it
 * fill that program in order. A setting the 80-byte "fx" block does not carry in full follows it
 * in a small block such as "reverbSize", so block order carries meaning. One test makes a full
 * round trip through writeFxProgram and readFxBlocks; the other two build streams by hand to cover
 * absent, misplaced, short and cut blocks. The streams keep a single position, so they are rewound
 * before reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/bit_crusher.h"
#include "engine/chorus.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "framework/base/block_stream.h"
#include "framework/base/list.h"
#include "framework/base/mem_stream.h"
#include "processors/multieffect/fx_blocks.h"
#include "processors/multieffect/fx_program.h"

namespace {

// Owns the programs in the list: the list stores plain void pointers, so the destructor casts each
// one back to CFxProgram before deleting it. A program must therefore sit in only one Programs, or
// it would be deleted twice.
struct Programs {
    CList list;
    ~Programs() {
        CListNode* n = nullptr;
        for (void* p = list.next(n); p; p = list.next(n)) delete static_cast<CFxProgram*>(p);
    }
    CFxProgram* at(int i) { return static_cast<CFxProgram*>(list.getAt(i)); }
};

// Copies only the bytes in use, so comparing two results checks length as well as content.
std::vector<uint8_t> bytes(CMemStream& m) { return std::vector<uint8_t>(m.buffer, m.buffer + m.size); }

// Writes the program index first, as a four-byte "progi" block, then the programs in list order.
void save(CList& programs, int index, CMemStream& m) {
    m.writeBlockHeader("progi", 4);
    m.writeInt(index);
    CListNode* n = nullptr;
    for (void* p = programs.next(n); p; p = programs.next(n)) writeFxProgram(&m, static_cast<CFxProgram*>(p));
}

// One program holding every kind with settings away from the defaults.
CFxProgram* everyKind() {
    CFxProgram* p = new CFxProgram;
    p->setName("all kinds");
    // Effects are added in kind order, so position equals kind and the casts below rely on it. Odd
    // kinds are enabled. The dry and wet steps are exact binary fractions: kind 7 gets 0.875 and
    // 0.5625.
    for (int kind = 0; kind <= 7; kind++) {
        CDsp* fx = createEffect(kind, 256, 48000.0f);
        fx->setEnabled(kind % 2);
        fx->dry = 0.125f * kind;
        fx->wet = 1.0f - 0.0625f * kind;
        p->effects.add(fx);
    }
    CDelay* d = static_cast<CDelay*>(p->effectAt(0));
    d->setFeedback(0.3f);
    d->setSync(0);
    d->setMulLeft(3);
    d->setDivLeft(8);
    d->setMulRight(5);
    d->setDivRight(16);
    d->setDelayTimeLeft(123.5f);
    d->setDelayTimeRight(321.25f);
    d->setCross(0.2f);
    CReverb* r = static_cast<CReverb*>(p->effectAt(1));
    r->setPreDelay(35);
    // Not a multiple of 1000 on purpose: without "reverbSize" the size comes back in whole
    // seconds, and 2500 could not survive.
    r->setSize(2500);
    CChorus* c = static_cast<CChorus*>(p->effectAt(2));
    c->setDelay(12.0f);
    c->setDepth(0.4f);
    c->setPhase(45.0f);
    c->setFeedback(-0.3f);
    c->setFrequency(0.75f);
    CPhaser* ph = static_cast<CPhaser*>(p->effectAt(3));
    ph->setFrequency(0.5f);
    ph->setFeedback(0.6f);
    ph->setPhase(30.0f);
    ph->setRangeMin(300.0f);
    ph->setRangeMax(3000.0f);
    CBitCrusher* b = static_cast<CBitCrusher*>(p->effectAt(4));
    b->setBits(6);
    b->setDegrade(3);
    CFilter* f = static_cast<CFilter*>(p->effectAt(5));
    f->setType(2);
    f->setCutoff(0.375f);
    f->setQ(0.625f);
    CCompressor* co = static_cast<CCompressor*>(p->effectAt(6));
    co->setThreshold(-18.0f);
    co->setRatio(0.25f);
    co->setAttack(5.0f);
    co->setRelease(120.0f);
    co->setGain(3.0f);
    CGuitarAmp* a = static_cast<CGuitarAmp*>(p->effectAt(7));
    a->setChannel(2);
    // Gives the 18 parameters distinct values, so a swapped model or index shows up. Model 1,
    // parameter 0 becomes 0.1 + 0.01 = 0.11, which the round trip checks.
    for (int m = 0; m < 3; m++)
        for (int k = 0; k < 6; k++) a->setModelParam(m, k, 0.1f * (k + 1) + 0.01f * m);
    a->setGateThreshold(0.02f);
    return p;
}

TEST(FxBlocks, EveryKindSurvivesARoundTripByteForByte) {
    Programs saved;
    saved.list.add(everyKind());
    CFxProgram* second = new CFxProgram;
    second->setName("second");
    second->effects.add(createEffect(kFxFilter, 256, 48000.0f));
    saved.list.add(second);
    CMemStream first;
    save(saved.list, 1, first);

    // Sizes: "prog" 36 + name, "fx" 80, then "reverbSize" and "ampDrive2".
    first.seek(0, 0);
    CBlockReader r(&first);
    std::vector<std::pair<std::string, int>> blocks;
    while (r.next()) {
        blocks.emplace_back(r.name.text(), r.size);
        r.skip();
    }
    // In order: "progi", the first "prog", its eight "fx", the two extra blocks, the second "prog"
    // and its one "fx", 14 in all. The reverb's "fx" is block 3, so "reverbSize" is 4; the amp's
    // is block 10, so "ampDrive2" is 11.
    ASSERT_EQ(blocks.size(), 1u + 1 + 8 + 2 + 1 + 1);
    EXPECT_EQ(blocks[1], (std::pair<std::string, int>{"prog", 36 + 9}));
    EXPECT_EQ(blocks[2], (std::pair<std::string, int>{"fx", 80}));
    EXPECT_EQ(blocks[4], (std::pair<std::string, int>{"reverbSize", 4}));
    EXPECT_EQ(blocks[11], (std::pair<std::string, int>{"ampDrive2", 4}));

    Programs loaded;
    int32_t index = 0;
    first.seek(0, 0);
    readFxBlocks(&first, first.size, &loaded.list, &index, 256, 48000.0f);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(loaded.list.count, 2);
    CFxProgram* p = loaded.at(0);
    EXPECT_EQ(p->getName(), "all kinds");
    ASSERT_EQ(p->effectCount(), 8);
    for (int kind = 0; kind <= 7; kind++) {
        EXPECT_EQ(p->effectAt(kind)->type, kind);
        EXPECT_EQ(p->effectAt(kind)->enabled, kind % 2);
        EXPECT_FLOAT_EQ(p->effectAt(kind)->dry, 0.125f * kind);
        EXPECT_FLOAT_EQ(p->effectAt(kind)->wet, 1.0f - 0.0625f * kind);
    }
    EXPECT_EQ(static_cast<CReverb*>(p->effectAt(1))->getSize(), 2500);  // exact, through "reverbSize"
    EXPECT_EQ(static_cast<CDelay*>(p->effectAt(0))->getDivRight(), 16);
    EXPECT_FLOAT_EQ(static_cast<CGuitarAmp*>(p->effectAt(7))->getModelParam(1, 0), 0.11f);  // "ampDrive2"
    // Saving the loaded programs again covers the settings not checked one by one above, and the
    // second program too.
    CMemStream again;
    save(loaded.list, index, again);
    EXPECT_EQ(bytes(again), bytes(first));
}

TEST(FxBlocks, WithoutReverbSizeTheSizeIsWholeSeconds) {
    CMemStream m;
    // The 36 bytes are the name's four-byte length and the eight integers below; the 1 is the
    // name's single character.
    m.writeBlockHeader("prog", 36 + 1);
    m.writeString("r");
    for (int i = 0; i < 8; i++) m.writeInt(0);
    m.writeBlockHeader("fx", 80);
    m.writeInt(kFxReverb);
    m.writeInt(1);
    m.writeFloat(0.0f);
    m.writeFloat(1.0f);
    m.writeInt(20);
    m.writeFloat(2750.9f);
    // Fills the block to its declared 80 bytes: 16 for kind, enabled, dry and wet, 8 for the two
    // reverb values, 56 here.
    for (int i = 0; i < 14; i++) m.writeInt(0);
    Programs loaded;
    // A value no stream here supplies: with no "progi" block the reader must leave the caller's
    // index alone.
    int32_t index = -5;
    m.seek(0, 0);
    readFxBlocks(&m, m.size, &loaded.list, &index, 64, 44100.0f);
    EXPECT_EQ(index, -5);
    ASSERT_EQ(loaded.list.count, 1);
    CReverb* r = static_cast<CReverb*>(loaded.at(0)->effectAt(0));
    // 2750.9 is cut down to 2 whole seconds, not rounded to 3.
    EXPECT_EQ(r->getSize(), 2000);
    EXPECT_EQ(r->getPreDelay(), 20);
}

TEST(FxBlocks, DamagedAndMisplacedBlocksAreSkipped) {
    CMemStream m;
    // Writes a full-length "fx" block, so only its kind or its place can make the reader treat it
    // differently. The repeated bit pattern is the largest finite float and, read as an integer,
    // 2139095039.
    auto fx = [&](int kind) {
        m.writeBlockHeader("fx", 80);
        m.writeInt(kind);
        m.writeInt(1);
        m.writeFloat(0.5f);
        m.writeFloat(0.5f);
        for (int i = 0; i < 16; i++) m.writeInt(0x7F7FFFFF);  // huge values in every field
    };
    fx(kFxDelay);  // before any "prog": no program to hold it
    m.writeBlockHeader("reverbSize", 4);
    m.writeInt(9000);
    m.writeBlockHeader("prog", 36 + 1);
    m.writeString("p");
    for (int i = 0; i < 8; i++) m.writeInt(0);
    m.writeBlockHeader("ampDrive2", 4);  // follows no guitar amp
    m.writeFloat(0.9f);
    fx(42);  // a kind nobody knows
    // An unknown block must be passed over by its declared size; a wrong step would lose the
    // reverb that follows.
    m.writeBlockHeader("unknown", 3);
    m.write("abc", 3);
    fx(kFxReverb);
    m.writeBlockHeader("fx", 12);  // too short for an effect
    m.writeInt(kFxChorus);
    m.writeInt(1);
    m.writeInt(0);
    Programs loaded;
    int32_t index = 0;
    m.seek(0, 0);
    readFxBlocks(&m, m.size, &loaded.list, &index, 64, 44100.0f);
    ASSERT_EQ(loaded.list.count, 1);
    CFxProgram* p = loaded.at(0);
    // The unknown kind keeps its place as a kFxNone effect, so later effects do not shift. The
    // short block adds nothing.
    ASSERT_EQ(p->effectCount(), 2);
    EXPECT_EQ(p->effectAt(0)->type, kFxNone);
    EXPECT_EQ(p->effectAt(1)->type, kFxReverb);
    // The placeholder is stored back as 16 zero fields.
    CMemStream out;
    writeFxBlock(&out, p->effectAt(0));
    // Name length, the two characters of "fx", block size, then the payload: 90 bytes.
    ASSERT_EQ(out.size, 4 + 2 + 4 + 80);
    std::vector<uint8_t> zeros(64, 0);
    // Offset 26 is the 10-byte header plus 16 bytes for kind, enabled, dry and wet.
    EXPECT_EQ(std::vector<uint8_t>(out.buffer + 26, out.buffer + 90), zeros);

    // The huge reverb values still process (no crash, finite silence in).
    float l[64] = {}, rr[64] = {}, ol[64] = {}, orr[64] = {};
    p->effectAt(1)->process(l, rr, ol, orr, 64);

    // A stream cut inside a block ends the read.
    CMemStream cut;
    // The last block takes 22 bytes (10 header, 12 payload), so dropping 40 also removes 18 from
    // the reverb block, leaving 62 of its 80. The program read before the cut is kept.
    cut.write(m.buffer, m.size - 40);
    Programs partial;
    cut.seek(0, 0);
    readFxBlocks(&cut, cut.size, &partial.list, &index, 64, 44100.0f);
    EXPECT_EQ(partial.list.count, 1);
}

}  // namespace
