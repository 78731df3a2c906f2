// The synthesizer's blocks: the component payload and sound files written
// and read back, their layout, the sample pool's numbering, and damaged or
// out-of-order blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../engine/audio_test_util.h"
#include "engine/audio_file_header.h"
#include "framework/base/file_stream.h"
#include "instruments/zone_index.h"
#include "synth_data_fixture.h"
#include "synth_rig.h"
#include "test_support.h"

namespace {

// Distinct values in every stored field of a sound (k varies them).
void fillSound(CSound* s, int k) {
    const float f = 0.01f * k;
    s->name = ("sound " + std::to_string(k)).c_str();
    s->mode = kSoundMono;
    s->chokeGroup = static_cast<uint8_t>(3 + k);
    s->volume = 0.71f + f;
    s->pan = -0.33f + f;
    s->filter = kFilterHighPass;
    s->cutoff = 0.42f + f;
    s->q = 0.27f + f;
    s->dist = 1;
    s->coarse = -7.0f + k;
    s->fine = 0.13f + f;
    s->glide = 35 + k;
    s->bendRange = 5 + k;
    for (int i = 0; i < 8; ++i) s->sends[i] = 0.1f * (i + 1) + f;
    s->mute = 1;
    s->spare = 1;
    s->solo = 1;
    s->keyLow = 21 + k, s->keyHigh = 96 - k, s->velLow = 10 + k, s->velHigh = 120 - k;
    for (int i = 0; i < 6; ++i) {
        CEnvelope& e = s->envelope[i];
        e.on = i % 2;
        e.timeScale = 1000 + 100 * i + k;
        e.initial = 0.05f * i + f;
        e.attack = 0.11f + 0.01f * i;
        e.decay = 0.21f + f;
        e.sustain = 0.31f + 0.01f * i;
        e.releaseTime = 0.41f + f;
        e.ac = -0.5f + 0.1f * i;
        e.dc = 0.25f;
        e.rc = -0.75f + f;
        if (i < 2) continue;  // the slots of envelopes 0 and 1 are not stored
        for (int j = 0; j < 4; ++j) {
            e.params[j].enabled = static_cast<uint8_t>((i + j) % 2);
            e.params[j].index = (i + j + k) % 10;
            e.params[j].amount = -0.5f + 0.1f * j + f;
        }
    }
    for (int i = 0; i < 4; ++i) {
        CLfo& l = s->lfo[i];
        l.wave = (i + k) % 5;
        l.rate = 0.25f + i + f;
        l.sync = i % 2;
        l.mul = 8 - i, l.div = 3 + i;
        l.delay = 120 * i + k;
        l.inv = (i + 1) % 2;
        l.restart = (i + k) % 3;
        for (int j = 0; j < 4; ++j) {
            l.params[j].enabled = static_cast<uint8_t>(j % 2);
            l.params[j].index = (3 * i + j) % 10;
            l.params[j].amount = 0.3f * j - f;
        }
    }
    for (int j = 0; j < 4; ++j) {
        s->vel.params[j].index = (j + 5) % 10;
        s->vel.params[j].amount = 0.2f * j + f;
        s->vel.params[j].enabled = static_cast<uint8_t>(j % 2);
        s->inert.params[j].index = (j + 2) % 10;
        s->inert.params[j].amount = -0.1f * j;
    }
    for (int c = 0; c < 128; ++c) s->controllerMap[c] = (c + k) % 10;
    auto* ph = static_cast<CPhaser*>(s->fx[0]);
    ph->setEnabled(1);
    ph->setDry(0.6f + f), ph->setWet(0.4f), ph->setFrequency(0.37f), ph->setFeedback(-0.3f), ph->setPhase(45.0f);
    ph->setRangeMin(300.0f), ph->setRangeMax(9000.0f + k);
    auto* ch = static_cast<CChorus*>(s->fx[1]);
    ch->setEnabled(1);
    ch->setDry(1.0f), ch->setWet(0.37f + f), ch->setDelay(10.0f), ch->setDepth(0.2f), ch->setPhase(58.0f);
    ch->setFeedback(0.15f), ch->setFrequency(2.6f);
    if (s->type == kSoundSynth) {
        auto* y = static_cast<CSynthSound*>(s);
        y->feed1 = 0.51f, y->detune = 0.02f + f, y->phase = 0.3f, y->width = 0.2f, y->feed2 = 0.44f;
        y->phaseMod = 0.36f, y->coarse2 = 12.0f, y->phase2 = 0.125f, y->pmMul = 3, y->oscInv = -1.0f;
        y->oscRing = 0.5f, y->modRing = 0.25f;
    }
}

std::unique_ptr<CSampleZone> namedZone(const char* path, int frames, int root, int loopStart) {
    std::vector<int> samples(frames);
    for (int i = 0; i < frames; ++i) samples[i] = (i * 37) % 2000 - 1000;
    auto z = zoneFromSamples(1, 22050, samples);
    z->path = path;
    z->rootKey = static_cast<uint8_t>(root);
    z->loopOn = loopStart >= 0 ? 1 : 0;
    z->loopStart = loopStart >= 0 ? loopStart : 0;
    z->startFrame = 3;
    z->endFrame = frames - 5;
    return z;
}

// Two programs: the first with two layers (a synth sound, and a sample
// sound with two zones beside one that shares the first zone), the second
// with one plain synth sound; effects and the editor state changed.
void fillSynth(SynthState& st) {
    const CSynthData d = st.data();
    CSampleZone* z0 = namedZone("C:\\samples\\Piano C3.wav", 400, 48, 100).release();
    CSampleZone* z1 = namedZone("C:\\samples\\Piano C4.wav", 300, 60, -1).release();
    st.pool.add(z0);
    st.pool.add(z1);

    CSynthProgram* p = d.context.newProgram();
    p->setName("Everything");
    st.programs.add(p);
    auto* l0 = new CSynthLayer;
    p->addLayer(l0);
    l0->editAll = 1;
    CSound* a = d.context.newSound(kSoundSynth);
    fillSound(a, 1);
    l0->addSound(a);
    auto* l1 = new CSynthLayer;
    p->addLayer(l1);
    auto* b = static_cast<CSampleSound*>(d.context.newSound(kSoundSample));
    b->addZone(z0);
    b->addZone(z1);
    fillSound(b, 2);
    l1->addSound(b);
    auto* c = static_cast<CSampleSound*>(d.context.newSound(kSoundSample));
    c->addZone(z0);
    fillSound(c, 3);
    l1->addSound(c);
    p->currentLayer = l1;
    auto* rv = static_cast<CReverb*>(p->fx[0]);
    rv->setEnabled(1), rv->setDry(0.1f), rv->setWet(0.8f), rv->setPreDelay(75), rv->setSize(2500);
    auto* dl = static_cast<CDelay*>(p->fx[1]);
    dl->setEnabled(1), dl->setDry(0.2f), dl->setWet(0.7f), dl->setFeedback(0.45f), dl->setSync(1);
    dl->setMulLeft(3), dl->setDivLeft(8), dl->setMulRight(1), dl->setDivRight(4);
    dl->setDelayTimeLeft(250.0f), dl->setDelayTimeRight(375.5f);

    CSynthProgram* q = d.context.newProgram();
    q->setName("Plain");
    st.programs.add(q);
    auto* l = new CSynthLayer;
    q->addLayer(l);
    l->addSound(d.context.newSound(kSoundSynth));

    st.channelFilter = 9;
    st.currentProgram = 1;
    for (int i = 0; i < kSynthOptionBytes; ++i) st.options[i] = static_cast<uint8_t>(3 * i + 1);
}

}  // namespace

TEST(SynthBlocks, SavedAndLoadedSynthKeepsEveryStoredField) {
    SynthState a;
    fillSynth(a);
    CMemStream m;
    writeSynthPayload(&m, a.data());

    SynthState b;
    b.channelFilter = -1;
    CBlockErrors errors;
    m.seek(0, 0);
    readSynthPayload(&m, m.size, b.data(), &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(m.tell(), m.size);

    EXPECT_EQ(b.channelFilter, 9);
    EXPECT_EQ(b.currentProgram, 1);
    EXPECT_EQ(memcmp(a.options, b.options, kSynthOptionBytes), 0);
    ASSERT_EQ(b.programs.count, 2);
    for (int i = 0; i < 2; ++i) expectSameProgram(a.program(i), b.program(i));
    EXPECT_EQ(static_cast<CReverb*>(b.program(0)->fx[0])->size, 2500);  // through "reverbSize"

    // The pool: every zone with its frames, format, range and path; the
    // sounds hold the same zones in the same places.
    ASSERT_EQ(b.pool.count, 2);
    for (int i = 0; i < 2; ++i) {
        CSampleZone* x = a.zone(i);
        CSampleZone* y = b.zone(i);
        EXPECT_EQ(x->path, y->path);
        EXPECT_EQ(x->frameCount, y->frameCount);
        EXPECT_EQ(x->bits, y->bits);
        EXPECT_EQ(x->channels, y->channels);
        EXPECT_EQ(x->sampleRate, y->sampleRate);
        EXPECT_EQ(x->startFrame, y->startFrame);
        EXPECT_EQ(x->endFrame, y->endFrame);
        EXPECT_EQ(memcmp(x->data, y->data, x->frameCount * 2), 0);
        EXPECT_TRUE(y->loaded);
        EXPECT_EQ(y->peaks.size(), 0);  // the overview waits for a view
        y->ensurePeaks();
        EXPECT_GT(y->peaks.size(), 0);
    }
    CSynthLayer* l1 = b.program(0)->layerAt(1);
    auto* s1 = static_cast<CSampleSound*>(l1->soundAt(0));
    auto* s2 = static_cast<CSampleSound*>(l1->soundAt(1));
    EXPECT_EQ(s1->zones[0], b.zone(0));
    EXPECT_EQ(s1->zones[1], b.zone(1));
    EXPECT_EQ(s2->zones[0], b.zone(0));
    // A user's name of a sample sound is not replaced by its first zone's file name.
    EXPECT_EQ(s1->name, "sound 2");
}

TEST(SynthBlocks, WhatIsNotStoredComesBackAsCreated) {
    SynthState a;
    fillSynth(a);
    CMemStream m;
    writeSynthPayload(&m, a.data());
    SynthState b;
    m.seek(0, 0);
    readSynthPayload(&m, m.size, b.data(), nullptr);
    ASSERT_EQ(b.programs.count, 2);
    CSound* s = b.program(0)->layerAt(0)->soundAt(0);
    // Send levels 2..7 live in memory only.
    EXPECT_EQ(s->sends[1], a.program(0)->layerAt(0)->soundAt(0)->sends[1]);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(s->sends[i], 0.0f) << i;
    // The slots of envelopes 0 and 1 keep their creation routings.
    EXPECT_EQ(s->envelope[0].params[0].index, kTargetVolume);
    EXPECT_EQ(s->envelope[0].params[0].amount, 1.0f);
    EXPECT_EQ(s->envelope[1].params[0].index, kTargetCutoff);
    EXPECT_EQ(s->envelope[1].params[0].amount, 1.0f);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(s->envelope[0].params[j].index, kTargetNone);
}

TEST(SynthBlocks, ReverbSizeAndOscillatorSignRules) {
    // "progfx" alone keeps whole seconds of the reverb size; "reverbSize"
    // restores the exact value. oscInv is stored as an int: 1 or -1, else 1.0.
    SynthState a;
    CProgramContext c = a.data().context;
    CSynthProgram* p = c.newProgram();
    a.programs.add(p);
    auto* l = new CSynthLayer;
    p->addLayer(l);
    auto* s = static_cast<CSynthSound*>(c.newSound(kSoundSynth));
    s->oscInv = -1.0f;
    l->addSound(s);
    auto* t = static_cast<CSynthSound*>(c.newSound(kSoundSynth));
    t->oscInv = 0.5f;  // truncates to 0, which reads as 1.0
    l->addSound(t);
    static_cast<CReverb*>(p->fx[0])->setSize(2500);

    CMemStream m;
    writeSynthPayload(&m, a.data());
    SynthState b;
    m.seek(0, 0);
    readSynthPayload(&m, m.size, b.data(), nullptr);
    CSynthLayer* lb = b.program(0)->layerAt(0);
    EXPECT_EQ(static_cast<CSynthSound*>(lb->soundAt(0))->oscInv, -1.0f);
    EXPECT_EQ(static_cast<CSynthSound*>(lb->soundAt(1))->oscInv, 1.0f);
    EXPECT_EQ(static_cast<CReverb*>(b.program(0)->fx[0])->size, 2500);

    // Without the "reverbSize" block the size comes back as 2000.
    CMemStream cut;
    m.seek(0, 0);
    CBlockReader r(&m);
    while (r.next()) {
        const int from = r.payloadStart - 4 - 4 - r.name.length();
        m.seek(r.payloadEnd(), 0);
        if (r.name == "reverbSize") continue;
        cut.write(m.buffer + from, r.payloadEnd() - from);
    }
    SynthState c2;
    cut.seek(0, 0);
    readSynthPayload(&cut, cut.size, c2.data(), nullptr);
    EXPECT_EQ(static_cast<CReverb*>(c2.program(0)->fx[0])->size, 2000);
}

TEST(SynthBlocks, PayloadLayoutBlockByBlock) {
    // One program, one layer, one new synth sound, an empty pool: the block
    // sequence and every declared size.
    SynthState a;
    CProgramContext c = a.data().context;
    CSynthProgram* p = c.newProgram();
    p->setName("Sinus");
    a.programs.add(p);
    auto* l = new CSynthLayer;
    p->addLayer(l);
    l->addSound(c.newSound(kSoundSynth));
    a.options[0] = 2;
    CMemStream m;
    writeSynthPayload(&m, a.data());
    const std::vector<std::pair<std::string, int>> expected = {
        {"filetype", 4}, {"mch", 4},       {"progi", 4},   {"prog", 0},      {"progid", 9},
        {"layer", 0},    {"laex", 32},     {"sound", 186}, {"soundmod", 840}, {"soundfx", 86},
        {"progfx", 106}, {"reverbSize", 4}, {"layeri", 4}, {"options", 32},
    };
    EXPECT_EQ(blockList(m), expected);

    // The fixed parts byte by byte: "filetype" 3, "mch" -1, "progi" 0, the
    // name, and the options with the editor page first.
    const uint8_t head[] = {8, 0, 0, 0, 'f', 'i', 'l', 'e', 't', 'y', 'p', 'e', 4, 0, 0, 0, 3, 0, 0, 0,
                            3, 0, 0, 0, 'm', 'c', 'h', 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(memcmp(m.buffer, head, sizeof head), 0);
    const uint8_t tail[] = {7, 0, 0, 0, 'o', 'p', 't', 'i', 'o', 'n', 's', 32, 0, 0, 0, 2};
    EXPECT_EQ(memcmp(m.buffer + m.size - 32 - 15, tail, sizeof tail), 0);
    const char* progid = "\x06\0\0\0progid\x09\0\0\0\x05\0\0\0Sinus";
    const uint8_t* at = std::search(m.buffer, m.buffer + m.size, progid, progid + 23);
    EXPECT_NE(at, m.buffer + m.size);
    // "layeri" 0, the last four bytes before "options".
    int32_t layeri = -1;
    memcpy(&layeri, m.buffer + m.size - 32 - 15 - 4, 4);
    EXPECT_EQ(layeri, 0);
}

TEST(SynthBlocks, SampleBlockHoldsFormatRangeAndRawFrames) {
    auto z = namedZone("a.wav", 5, 60, -1);
    z->startFrame = 1;
    z->endFrame = 4;
    CMemStream m;
    writeSampleBlock(&m, z.get());
    // name, size, two ints, path, frames, bits, channels, rate, start, end, six ints, 10 data bytes.
    const int payload = 8 + 4 + 5 + 6 * 4 + 6 * 4 + 10;
    ASSERT_EQ(m.size, 4 + 3 + 4 + payload);
    int32_t v[6];
    memcpy(v, m.buffer + 11 + 8 + 9, sizeof v);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 16);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], 22050);
    EXPECT_EQ(v[4], 1);
    EXPECT_EQ(v[5], 4);
    EXPECT_EQ(memcmp(m.buffer + m.size - 10, z->data, 10), 0);
}

TEST(SynthBlocks, ThirtyTwoBitAiffZoneComesBackWithItsValues) {
    // 32-bit AIFF data stays big-endian integers in memory; the block's
    // 32-bit frames are little-endian floats.
    using namespace audiotest;
    Bytes comm, ssnd, chunks, b;
    putBE(comm, 1, 2);
    putBE(comm, 3, 4);
    putBE(comm, 32, 2);
    uint8_t ext[10];
    aiffRateToExtended(44100, ext);
    comm.insert(comm.end(), ext, ext + 10);
    putBE(ssnd, 0, 4);
    putBE(ssnd, 0, 4);
    putBE(ssnd, 0x40000000, 4);
    putBE(ssnd, 0xC0000000, 4);
    putBE(ssnd, 0x10000000, 4);
    chunkBE(chunks, "COMM", comm);
    chunkBE(chunks, "SSND", ssnd);
    putId(b, "FORM");
    putBE(b, static_cast<uint32_t>(chunks.size() + 4), 4);
    putId(b, "AIFF");
    b.insert(b.end(), chunks.begin(), chunks.end());
    CSampleZone z;
    ASSERT_TRUE(z.openMemory(b.data(), static_cast<int64_t>(b.size())));
    ASSERT_EQ(z.bits, 32);

    CMemStream m;
    writeSampleBlock(&m, &z);
    m.seek(0, 0);
    CBlockReader r(&m);
    ASSERT_TRUE(r.next());
    std::unique_ptr<CSampleZone> back(readSampleBlock(&m, r.payloadEnd()));
    ASSERT_TRUE(back);
    std::vector<float> x = readAllFrames(z, 3), y = readAllFrames(*back, 3);
    ASSERT_EQ(y.size(), 3u);
    EXPECT_EQ(x, y);
    EXPECT_EQ(y[0], 0.5f);
    EXPECT_EQ(y[1], -0.5f);
}

TEST(SynthBlocks, SoundFileHoldsTheFirstZoneOfEverySampleSound) {
    SynthState a;
    fillSynth(a);
    CSynthProgram* p = a.program(0);
    CMemStream m;
    writeProgramFile(&m, p);
    std::vector<std::string> names;
    for (auto& b : blockList(m)) names.push_back(b.first);
    // The zone shared by two sounds appears twice; the second zone of a
    // sound is not part of the file.
    const std::vector<std::string> expected = {"filetype", "smp",   "smp",      "prog",    "progid",
                                               "layer",    "laex",  "sound",    "soundmod", "soundfx",
                                               "layer",    "laex",  "sound",    "soundmod", "soundfx",
                                               "sound",    "soundmod", "soundfx", "progfx", "reverbSize",
                                               "layeri"};
    EXPECT_EQ(names, expected);

    // Read into a synthesizer that already holds a program and a zone: the
    // program is appended, its zone too, and the two sounds share it again.
    SynthState b;
    fillSynth(b);
    m.seek(0, 0);
    CBlockErrors errors;
    EXPECT_EQ(readProgram(&m, b.data().context, &b.programs, &b.pool, &errors), 1);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(b.programs.count, 3);
    ASSERT_EQ(b.pool.count, 3);
    CSynthProgram* q = b.program(2);
    EXPECT_EQ(q->name, "Everything");
    auto* s1 = static_cast<CSampleSound*>(q->layerAt(1)->soundAt(0));
    auto* s2 = static_cast<CSampleSound*>(q->layerAt(1)->soundAt(1));
    EXPECT_EQ(s1->zoneCount, 1);
    EXPECT_EQ(s1->zones[0], b.zone(2));
    EXPECT_EQ(s2->zones[0], b.zone(2));
    EXPECT_EQ(b.zone(2)->path, "C:\\samples\\Piano C3.wav");
    EXPECT_EQ(s1->rootKey(), 48);
    EXPECT_EQ(s2->rootKey(), 48);
    EXPECT_EQ(b.zone(2)->loopStart, 100);
    expectSameSound(p->layerAt(0)->soundAt(0), q->layerAt(0)->soundAt(0));
    EXPECT_EQ(b.currentProgram, 1);  // the editor state stays the synthesizer's
    // The file holds the layer's "Edit all" switch, but a program read from
    // it starts with the switch off.
    EXPECT_EQ(p->layerAt(0)->editAll, 1);
    EXPECT_EQ(q->layerAt(0)->editAll, 0);
}

TEST(SynthBlocks, SoundFileThroughTheDiskAndAFailedSaveKeepsTheOldFile) {
    SynthState a;
    fillSynth(a);
    static_cast<CSampleSound*>(a.program(0)->layerAt(1)->soundAt(0))->zoneCount = 1;  // the file keeps first zones
    const std::string dir = testTempDir();
    const CStr path = (dir + "Everything.qvs").c_str();
    ASSERT_TRUE(saveProgramFile(path, a.program(0)));
    SynthState b;
    EXPECT_EQ(loadProgramFile(path, b.data().context, &b.programs, &b.pool, nullptr), 1);
    ASSERT_EQ(b.programs.count, 1);
    EXPECT_EQ(b.program(0)->layerAt(0)->editAll, 0);  // not taken from a sound file
    b.program(0)->layerAt(0)->editAll = a.program(0)->layerAt(0)->editAll;
    expectSameProgram(a.program(0), b.program(0));
    EXPECT_EQ(loadProgramFile((dir + "missing.qvs").c_str(), b.data().context, &b.programs, &b.pool, nullptr), -1);

    // A folder that does not exist: the save fails and says so.
    const CStr nowhere = (dir + "no folder" + testPathSep() + "x.qvs").c_str();
    EXPECT_FALSE(saveProgramFile(nowhere, a.program(0)));
    EXPECT_TRUE(audiotest::readFile(nowhere.text()).empty());
}

TEST(SynthBlocks, SoundFilesOneAfterAnotherEachNumberTheirOwnSamples) {
    // A preset's payload holds one sound file per program: each file's
    // sounds name the "smp" blocks of that file, counted from 0.
    SynthState a;
    CProgramContext c = a.data().context;
    struct Source {
        const char* program;
        std::vector<const char*> zones;
    } sources[] = {{"Low", {"low.wav"}}, {"High", {"high 1.wav", "high 2.wav"}}, {"Plain", {}}};
    int frames = 100;
    for (const Source& src : sources) {
        CSynthProgram* p = c.newProgram();
        p->setName(src.program);
        a.programs.add(p);
        auto* l = new CSynthLayer;
        p->addLayer(l);
        l->addSound(c.newSound(kSoundSynth));
        for (const char* path : src.zones) {
            CSampleZone* z = namedZone(path, frames += 50, 60, -1).release();
            a.pool.add(z);
            auto* s = static_cast<CSampleSound*>(c.newSound(kSoundSample));
            s->addZone(z);
            l->addSound(s);
        }
    }
    CMemStream m;
    for (int i = 0; i < a.programs.count; ++i) writeProgramFile(&m, a.program(i));

    SynthState b;
    m.seek(0, 0);
    CBlockErrors errors;
    EXPECT_EQ(readProgram(&m, b.data().context, &b.programs, &b.pool, &errors), 3);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(b.programs.count, 3);
    EXPECT_EQ(b.pool.count, 3);
    for (int i = 0; i < 3; ++i) {
        CSynthLayer* x = a.program(i)->layerAt(0);
        CSynthLayer* y = b.program(i)->layerAt(0);
        ASSERT_EQ(y->sounds.count, x->sounds.count) << i;
        for (int k = 1; k < x->sounds.count; ++k) {
            CSampleZone* want = static_cast<CSampleSound*>(x->soundAt(k))->firstZone();
            CSampleZone* got = static_cast<CSampleSound*>(y->soundAt(k))->firstZone();
            ASSERT_NE(got, nullptr) << i << " " << k;
            EXPECT_STREQ(got->path.text(), want->path.text()) << i << " " << k;
            ASSERT_EQ(got->frameCount, want->frameCount) << i << " " << k;
            EXPECT_EQ(memcmp(got->data, want->data, want->frameCount * 2), 0) << i << " " << k;
            EXPECT_GE(b.pool.indexOf(got), 0);
        }
    }
}

TEST(SynthBlocks, ASoundOfAnotherKindIsSkippedAndWhatFollowsIsRead) {
    // A "sound" block whose kind byte names no sound class, in the first
    // layer: every later sound, layer, program and the editor state stay.
    for (int kind : {0, 3, 255}) {
        SynthState a;
        fillSynth(a);
        CMemStream full;
        writeSynthPayload(&full, a.data());
        CMemStream m;
        bool inserted = false;
        full.seek(0, 0);
        CBlockReader r(&full);
        while (r.next()) {
            const int from = r.payloadStart - 4 - 4 - r.name.length();
            full.seek(r.payloadEnd(), 0);
            if (r.name == "sound" && !inserted) {
                const int at = m.size + (r.payloadStart - from);
                m.write(full.buffer + from, r.payloadEnd() - from);
                m.buffer[at] = static_cast<uint8_t>(kind);
                inserted = true;
            }
            m.write(full.buffer + from, r.payloadEnd() - from);
        }
        ASSERT_TRUE(inserted);

        SynthState b;
        CBlockErrors errors;
        m.seek(0, 0);
        readSynthPayload(&m, m.size, b.data(), &errors);
        EXPECT_TRUE(errors.empty()) << kind;
        EXPECT_EQ(b.currentProgram, 1) << kind;
        EXPECT_EQ(memcmp(a.options, b.options, kSynthOptionBytes), 0) << kind;
        EXPECT_EQ(b.pool.count, 2) << kind;
        ASSERT_EQ(b.programs.count, 2) << kind;
        for (int i = 0; i < 2; ++i) expectSameProgram(a.program(i), b.program(i));
    }
}

TEST(SynthBlocks, PoolEntriesAndZoneNumbersThatNameNothing) {
    // A pool entry no sound uses is dropped; a zone number beyond the pool
    // adds no zone; blocks of a program, layer or sound that has not begun
    // are skipped; unknown blocks and "filetype" are skipped by their size.
    SynthState a;
    fillSynth(a);
    a.pool.add(namedZone("unused.wav", 10, 60, -1).release());
    CMemStream m;
    m.writeBlockHeader("filetype", 8);
    m.writeInt(77), m.writeInt(78);
    m.writeBlockHeader("strange", 3);
    m.write("abc", 3);
    for (const char* early : {"soundmod", "soundfx", "progfx", "progid", "layer", "laex", "layeri", "sound"}) {
        m.writeBlockHeader(early, 4);
        m.writeInt(1);
    }
    writeSynthPayload(&m, a.data());
    // A sound naming pool entry 7 (there are three).
    CSampleSound stray(256, 44100.0f);
    stray.addZone(a.zone(2));
    CZoneIndex fakePool;
    for (int i = 0; i < 8; ++i) fakePool.add(i == 7 ? a.zone(2) : nullptr);
    stray.writeBlock(&m, fakePool);

    SynthState b;
    m.seek(0, 0);
    CBlockErrors errors;
    readSynthPayload(&m, m.size, b.data(), &errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(b.pool.count, 2);  // "unused.wav" dropped
    ASSERT_EQ(b.programs.count, 2);
    CSynthLayer* last = b.program(1)->layerAt(0);
    ASSERT_EQ(last->sounds.count, 2);
    auto* s = static_cast<CSampleSound*>(last->soundAt(1));
    EXPECT_EQ(s->zoneCount, 0);
    EXPECT_EQ(b.program(0)->name, "Everything");
}

TEST(SynthBlocks, DamagedSampleBlocksAreReportedAndSkipped) {
    // Each damaged "smp" gives an error naming it, allocates nothing it
    // cannot fill (a claim of 2^31 frames would otherwise be tried), keeps
    // its number so later zones stay in place, and reading goes on.
    struct Case {
        int frames, bits, channels;
    } cases[] = {{0x7FFFFFFF, 32, 2}, {1000, 16, 1}, {-4, 16, 1}, {4, 8, 1}, {4, 16, 3}, {4, 12, 1}};
    for (const Case& c : cases) {
        SynthState a;
        fillSynth(a);
        CMemStream m;
        const int start = beginBlock(&m, "smp");
        m.writeInt(0), m.writeInt(0);
        m.writeString("bad.wav");
        for (int v : {c.frames, c.bits, c.channels, 44100, 0, 3, 0, 0, 0, 0, 0, 0}) m.writeInt(v);
        for (int i = 0; i < 8; ++i) m.writeShort(i);  // 16 bytes of frames
        m.endBlock(start);
        writeSynthPayload(&m, a.data());

        SynthState b;
        CBlockErrors errors;
        m.seek(0, 0);
        readSynthPayload(&m, m.size, b.data(), &errors);
        ASSERT_EQ(errors.size(), 1u) << c.frames;
        EXPECT_EQ(errors[0].name, "smp");
        EXPECT_EQ(errors[0].message(), CStr("Error reading block: smp (") + intToStr(errors[0].size) + ")");
        // The damaged block took number 0: the good zones are 1 and 2, so
        // the sounds naming 0 have no zone and those naming 1 get the first good one.
        ASSERT_EQ(b.programs.count, 2);
        EXPECT_EQ(b.pool.count, 1);
        auto* s = static_cast<CSampleSound*>(b.program(0)->layerAt(1)->soundAt(0));
        ASSERT_EQ(s->zoneCount, 1);
        EXPECT_EQ(s->zones[0]->path, "C:\\samples\\Piano C3.wav");
    }
}

TEST(SynthBlocks, EveryCutOfAPayloadReadsWithoutHarm) {
    // A payload cut short: no crash, no leak, and whatever programs were
    // begun stay usable. Every length through the first blocks, then a
    // prime stride so the cuts fall on every kind of field.
    SynthState a;
    fillSynth(a);
    CMemStream full;
    writeSynthPayload(&full, a.data());
    int cutsWithErrors = 0;
    for (int n = 0; n < full.size; n += (n < 400 ? 1 : 13)) {
        CMemStream m;
        m.write(full.buffer, n);
        m.seek(0, 0);
        SynthState b;
        CBlockErrors errors;
        readSynthPayload(&m, m.size, b.data(), &errors);
        EXPECT_LE(b.programs.count, 2);
        EXPECT_LE(b.pool.count, 2);
        cutsWithErrors += errors.empty() ? 0 : 1;
        b.clear();
    }
    EXPECT_GT(cutsWithErrors, 0);
}

TEST(SynthBlocks, FileCutInsideABlockReportsThatBlock) {
    SynthState a;
    CProgramContext c = a.data().context;
    CSynthProgram* p = c.newProgram();
    a.programs.add(p);
    auto* l = new CSynthLayer;
    p->addLayer(l);
    l->addSound(c.newSound(kSoundSynth));
    CMemStream m;
    writeSynthPayload(&m, a.data());
    const char* tag = "soundmod";
    uint8_t* at = std::search(m.buffer, m.buffer + m.size, tag, tag + 8);
    ASSERT_NE(at, m.buffer + m.size);
    m.setSize(static_cast<int>(at - m.buffer) + 8 + 4 + 100);
    SynthState b;
    CBlockErrors errors;
    m.seek(0, 0);
    readSynthPayload(&m, m.size, b.data(), &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].name, "soundmod");
    EXPECT_EQ(errors[0].size, 840);
    ASSERT_EQ(b.programs.count, 1);
    EXPECT_EQ(b.program(0)->layerAt(0)->sounds.count, 1);
}
