// SoundFont 2 import on small banks built byte by byte: how presets,
// instruments, generators and samples become programs, sounds and zones,
// and what damaged banks do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/undo.h"
#include "instruments/sound_font.h"
#include "instruments/sound_edit.h"
#include "instruments/sound_font_import.h"
#include "instruments/synth.h"
#include "program_player.h"
#include "sf2_builder.h"
#include "synth_data_fixture.h"
#include "test_support.h"

using namespace sf2test;

namespace {

// A bank read from memory and imported into a synthesizer's state.
struct Import {
    explicit Import(const sf2test::Bytes& bytes) {
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        stream.seek(0, 0);
        if (bank.read(&stream))
            result = importSoundFont(bank, st.data().context, &st.programs, &st.pool, nullptr);
        else
            result.error = bank.error;
    }
    CSampleSound* sound(int program, int i) const {
        return static_cast<CSampleSound*>(st.program(program)->layerAt(0)->soundAt(i));
    }
    CMemStream stream;
    CSoundFont bank;
    SynthState st;
    CSoundFontImport result;
};

Sample sine(const char* name, int period = 100, int cycles = 20) {
    Sample s;
    s.name = name;
    s.frames = sineCycles(period, cycles);
    s.loopStart = static_cast<uint32_t>(period * 5);
    s.loopEnd = static_cast<uint32_t>(period * 15);
    return s;
}

}  // namespace

TEST(SoundFont, ZonesBecomeSoundsWithTheirRanges) {
    // Two zones (keys 0..59 and 60..127) in one instrument: one program, one
    // layer, two sample sounds sharing the sample's one zone.
    Bank b = oneInstrument({{range(kKeyRange, 0, 59)}, {range(kKeyRange, 60, 127), range(kVelRange, 10, 90)}},
                           sine("Sine"));
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.programs.count, 1);
    CSynthProgram* p = im.st.program(0);
    EXPECT_EQ(p->name, "Preset");
    ASSERT_EQ(p->layers.count, 1);
    EXPECT_EQ(p->currentLayer, p->layerAt(0));
    ASSERT_EQ(p->layerAt(0)->sounds.count, 2);
    CSampleSound* a = im.sound(0, 0);
    CSampleSound* c = im.sound(0, 1);
    EXPECT_EQ(a->name, "Sine");
    EXPECT_EQ(a->keyLow, 0);
    EXPECT_EQ(a->keyHigh, 59);
    EXPECT_EQ(a->velLow, 0);
    EXPECT_EQ(a->velHigh, 127);
    EXPECT_EQ(c->keyLow, 60);
    EXPECT_EQ(c->keyHigh, 127);
    EXPECT_EQ(c->velLow, 10);
    EXPECT_EQ(c->velHigh, 90);
    ASSERT_EQ(im.st.pool.count, 1);
    EXPECT_EQ(a->zones[0], im.st.zone(0));
    EXPECT_EQ(c->zones[0], im.st.zone(0));
    // The zone: 16-bit mono frames as stored, at the sample's rate, played
    // through (no sample mode: the loop points are not used).
    CSampleZone* z = im.st.zone(0);
    EXPECT_EQ(z->path, "Sine");
    EXPECT_EQ(z->frameCount, 2000);
    EXPECT_EQ(z->sampleRate, 44100.0f);
    EXPECT_EQ(z->rootKey, 60);
    EXPECT_EQ(memcmp(z->data, b.samples[0].frames.data(), 4000), 0);
    EXPECT_EQ(z->loopOn, 0);
    EXPECT_EQ(z->endFrame, 2000);
    EXPECT_EQ(z->startFrame, 0);
}

TEST(SoundFont, GeneratorsBecomeZoneAndSoundValues) {
    struct Case {
        const char* what;
        Zone gens;
        Sample sample;
        int root;          // the zone's root key less the sound's coarse tune
        float fine;        // semitones
        float pan;
        int loopOn, loopStart, endFrame, startFrame, frames;
    } cases[] = {
        // Overriding root key 72 and coarse tune +2: root key 70.
        {"root key and coarse", {Gen{kRootKey, 72}, Gen{kCoarseTune, 2}}, sine("s"), 70, 0.0f, 0.0f, 0, 0, 2000, 0, 2000},
        // The sample's original pitch, its correction and the fine tune.
        {"fine tune and correction", {Gen{kFineTune, -30}}, [] { Sample s = sine("s"); s.pitch = 57; s.correction = 12; return s; }(),
         57, -0.18f, 0.0f, 0, 0, 2000, 0, 2000},
        {"pan", {Gen{kPan, -250}}, sine("s"), 60, 0.0f, -0.5f, 0, 0, 2000, 0, 2000},
        {"pan beyond the side", {Gen{kPan, 900}}, sine("s"), 60, 0.0f, 1.0f, 0, 0, 2000, 0, 2000},
        // Sample mode 1 loops from the loop start to the frame after the loop end.
        {"loop", {Gen{kSampleModes, 1}}, sine("s"), 60, 0.0f, 0.0f, 1, 500, 1500, 0, 2000},
        // Sample mode 3 keeps the loop points and plays through.
        {"loop and release", {Gen{kSampleModes, 3}}, sine("s"), 60, 0.0f, 0.0f, 3, 500, 2000, 0, 2000},
        // Offsets move the start, the end and the loop points.
        {"offsets", {Gen{kSampleModes, 1}, Gen{kStartOffset, 40}, Gen{kEndOffset, -100}, Gen{kLoopStartOffset, 10},
                     Gen{kLoopEndOffset, -20}},
         sine("s"), 60, 0.0f, 0.0f, 1, 510, 1480, 40, 1900},
        // A loop beyond the frames the zone holds plays without looping.
        {"loop past the end", {Gen{kSampleModes, 1}, Gen{kEndOffset, -600}}, sine("s"), 60, 0.0f, 0.0f, 0, 0, 1400, 0, 1400},
        {"loop turned round", {Gen{kSampleModes, 1}, Gen{kLoopStartOffset, 1200}}, sine("s"), 60, 0.0f, 0.0f, 0, 0, 2000, 0, 2000},
        // An end beyond the sample data is held to it; a start beyond the end to the last frame.
        {"end past the data", {Gen{kEndOffset, 30000}}, sine("s"), 60, 0.0f, 0.0f, 0, 0, 2046, 0, 2046},
        {"start past the end", {Gen{kStartOffset, 5000}}, sine("s"), 60, 0.0f, 0.0f, 0, 0, 2000, 1999, 2000},
    };
    for (const Case& c : cases) {
        Import im(oneInstrument({c.gens}, c.sample).build());
        ASSERT_EQ(im.result.error, "") << c.what;
        ASSERT_EQ(im.st.pool.count, 1) << c.what;
        CSampleSound* s = im.sound(0, 0);
        CSampleZone* z = s->zones[0];
        EXPECT_EQ(s->rootKey() - static_cast<int>(s->coarse), c.root) << c.what;
        EXPECT_NEAR(s->fine, c.fine, 1e-6) << c.what;
        EXPECT_EQ(s->pan, c.pan) << c.what;
        EXPECT_EQ(z->loopOn, c.loopOn) << c.what;
        EXPECT_EQ(z->loopStart, c.loopStart) << c.what;
        EXPECT_EQ(z->endFrame, c.endFrame) << c.what;
        EXPECT_EQ(z->startFrame, c.startFrame) << c.what;
        EXPECT_EQ(z->frameCount, c.frames) << c.what;
    }
}

TEST(SoundFont, PresetZonesNarrowRangesAndAddTuning) {
    // The preset zone's key and velocity ranges narrow the instrument's; its
    // coarse and fine tune and pan add to them; a preset's global zone
    // (no instrument) holds defaults for its other zones. The same
    // instrument in two preset zones gives two sets of sounds.
    Bank b = oneInstrument({{range(kKeyRange, 40, 100), Gen{kPan, 100}}}, sine("s"));
    b.presets[0].zones = {
        Zone{Gen{kFineTune, 7}},  // global
        Zone{range(kKeyRange, 60, 127), range(kVelRange, 0, 63), Gen{kCoarseTune, -12}, Gen{kInstrument, 0}},
        Zone{range(kVelRange, 64, 127), Gen{kPan, -300}, Gen{kInstrument, 0}},
    };
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.program(0)->layerAt(0)->sounds.count, 2);
    CSampleSound* soft = im.sound(0, 0);
    CSampleSound* loud = im.sound(0, 1);
    EXPECT_EQ(soft->keyLow, 60);
    EXPECT_EQ(soft->keyHigh, 100);
    EXPECT_EQ(soft->velHigh, 63);
    EXPECT_EQ(soft->coarse, -12.0f);
    EXPECT_NEAR(soft->fine, 0.07f, 1e-6);
    EXPECT_NEAR(soft->pan, 0.2f, 1e-6);
    EXPECT_EQ(loud->keyLow, 40);
    EXPECT_EQ(loud->keyHigh, 100);
    EXPECT_EQ(loud->velLow, 64);
    EXPECT_EQ(loud->coarse, 0.0f);
    EXPECT_NEAR(loud->fine, 0.07f, 1e-6);
    EXPECT_NEAR(loud->pan, -0.4f, 1e-6);
    EXPECT_EQ(soft->zones[0], loud->zones[0]);
}

TEST(SoundFont, GlobalInstrumentZoneHoldsDefaults) {
    // Every generator of an instrument's global zone is a default of the
    // zones after it, which may override it.
    Bank b;
    b.samples.push_back(sine("s"));
    b.instruments.push_back(Instrument{"inst",
                                       {Zone{Gen{kSampleModes, 1}, Gen{kCoarseTune, 3}, Gen{kPan, 200}, range(kKeyRange, 20, 30)},
                                        Zone{Gen{kSampleId, 0}},
                                        Zone{Gen{kPan, -100}, Gen{kSampleModes, 0}, Gen{kSampleId, 0}}}});
    b.presets.push_back(Preset{"P", 0, 0, {Zone{Gen{kInstrument, 0}}}});
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    CSampleSound* first = im.sound(0, 0);
    CSampleSound* second = im.sound(0, 1);
    EXPECT_EQ(first->zones[0]->loopOn, 1);
    EXPECT_EQ(first->rootKey() - static_cast<int>(first->coarse), 57);
    EXPECT_NEAR(first->pan, 0.4f, 1e-6);
    EXPECT_EQ(first->keyLow, 20);
    EXPECT_EQ(first->keyHigh, 30);
    EXPECT_EQ(second->zones[0]->loopOn, 0);  // plays other frames: a zone of its own
    EXPECT_NE(first->zones[0], second->zones[0]);
    EXPECT_NEAR(second->pan, -0.2f, 1e-6);
    EXPECT_EQ(second->rootKey() - static_cast<int>(second->coarse), 57);
}

TEST(SoundFont, AZoneWithoutSampleAfterTheFirstIsIgnored) {
    // Only the first zone may be global: a later zone without a sample is
    // no default for the zones after it.
    Bank b;
    b.samples.push_back(sine("s"));
    b.instruments.push_back(Instrument{"inst",
                                       {Zone{range(kKeyRange, 0, 59), Gen{kSampleId, 0}},
                                        Zone{Gen{kCoarseTune, 5}, Gen{kPan, 300}, range(kKeyRange, 10, 20)},
                                        Zone{range(kVelRange, 0, 99), Gen{kSampleId, 0}}}});
    b.presets.push_back(Preset{"P", 0, 0, {Zone{Gen{kInstrument, 0}}}});
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.program(0)->layerAt(0)->sounds.count, 2);
    CSampleSound* last = im.sound(0, 1);
    EXPECT_EQ(last->keyLow, 0);
    EXPECT_EQ(last->keyHigh, 127);
    EXPECT_EQ(last->velHigh, 99);
    EXPECT_EQ(last->pan, 0.0f);
    EXPECT_EQ(last->rootKey() - static_cast<int>(last->coarse), 60);
}

TEST(SoundFont, SharedSampleIsHeldOnceAndKeepsEveryZonesPitch) {
    // Three zones of one sample with different root keys: one pool entry;
    // the sounds make up the difference, so each plays its own pitch.
    Bank b = oneInstrument({{range(kKeyRange, 0, 40)},
                            {range(kKeyRange, 41, 80), Gen{kRootKey, 67}},
                            {range(kKeyRange, 81, 127), Gen{kCoarseTune, -12}}},
                           sine("s", 100, 200));
    b.samples[0].loopStart = 500, b.samples[0].loopEnd = 19500;
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.pool.count, 1);
    const int roots[3] = {60, 67, 72};
    for (int i = 0; i < 3; ++i) {
        CSampleSound* s = im.sound(0, i);
        EXPECT_EQ(s->zones[0], im.st.zone(0));
        EXPECT_EQ(s->rootKey() - static_cast<int>(s->coarse), roots[i]);
    }
    // The sample is 441 Hz; at its root key each zone plays it unshifted.
    for (int note : {50, 67 + 5, 72 + 12}) {
        ProgramPlayer player(im.st.program(0), 44100.0);
        player.noteOn(note, 100);
        Stereo out = player.render(8820);
        const int root = note <= 40 ? 60 : (note <= 80 ? 67 : 72);
        EXPECT_NEAR(measureFrequency(out.l, 44100.0, 2000), 441.0 * std::pow(2.0, (note - root) / 12.0), 0.5) << note;
    }
}

TEST(SoundFont, RetuningOneSoundOfASharedZoneLeavesTheOthersPitch) {
    // "Org.key" of one sound is its own: the sounds that share its zone play
    // on at their pitch.
    Bank b = oneInstrument({{range(kKeyRange, 0, 63)}, {range(kKeyRange, 64, 127), Gen{kRootKey, 67}}},
                           sine("s", 100, 200));
    b.samples[0].loopStart = 500, b.samples[0].loopEnd = 19500;
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.pool.count, 1);
    CSampleSound* low = im.sound(0, 0);
    CSampleSound* high = im.sound(0, 1);
    ASSERT_EQ(low->zones[0], high->zones[0]);
    writeSoundField(low, fieldRootKey, 0, 0, 48.0f);
    EXPECT_EQ(soundFieldValue(low, fieldRootKey, 0, 0), 48.0f);
    EXPECT_EQ(soundFieldValue(high, fieldRootKey, 0, 0), 67.0f);
    for (int note : {60, 79}) {
        ProgramPlayer player(im.st.program(0), 44100.0);
        player.noteOn(note, 100);
        Stereo out = player.render(8820);
        const int root = note < 64 ? 48 : 67;
        EXPECT_NEAR(measureFrequency(out.l, 44100.0, 2000), 441.0 * std::pow(2.0, (note - root) / 12.0), 0.5) << note;
    }
}

TEST(SoundFont, ALoopEndingAtTheSamplesEndPlaysOnWithoutAClick) {
    // The loop ends on the sample's last frame: the frames after it are the
    // loop start's, so every pass joins smoothly.
    Sample s = sine("s", 100, 20);
    s.loopStart = 1000;
    s.loopEnd = 2000;
    Import im(oneInstrument({{Gen{kSampleModes, 1}}}, s).build());
    ASSERT_EQ(im.result.error, "");
    CSampleZone* z = im.st.zone(0);
    ASSERT_EQ(z->endFrame, 2000);
    ASSERT_EQ(z->frameCount, 2003);
    const int16_t* d = reinterpret_cast<const int16_t*>(z->data);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(d[2000 + j], d[1000 + j]) << j;
    // A note off the root key reads between frames, through the loop's end.
    ProgramPlayer player(im.st.program(0), 44100.0);
    player.noteOn(61, 100);
    const Stereo out = player.render(22050);
    ASSERT_GT(peakOf(out.l, 4000), 0.3f);
    float worst = 0.0f;
    for (size_t i = 4000; i + 1 < out.size(); ++i)
        worst = std::max(worst, std::fabs(out.l[i + 1] - 2.0f * out.l[i] + out.l[i - 1]));
    // A sine of 467 Hz bends by under 0.003 a sample; a step into silence by far more.
    EXPECT_LT(worst, 0.01f);
}

TEST(SoundFont, ZonesBuildTheirOverviewWhenAViewFirstAsks) {
    // A bank holds thousands of zones: none is drawn at import.
    Import im(oneInstrument({{range(kKeyRange, 0, 127)}}, sine("s", 100, 200)).build());
    ASSERT_EQ(im.result.error, "");
    CSampleZone* z = im.st.zone(0);
    EXPECT_EQ(z->peaks.size(), 0);
    EXPECT_EQ(z->peaksNeeded.load(), 1);
    z->ensurePeaks();
    EXPECT_EQ(z->peaksNeeded.load(), 0);
    // One minimum and maximum byte per 128 frames (the last, open block
    // goes out when frames follow): the sine reaches both edges.
    ASSERT_EQ(z->peaks.size(), 2 * (z->frameCount / 128));
    const int16_t* frames = reinterpret_cast<const int16_t*>(z->data);
    int lo = 0, hi = 0;
    for (int i = 0; i < 128; ++i) lo = std::min<int>(lo, frames[i]), hi = std::max<int>(hi, frames[i]);
    CPeakBytes::CView overview(z->peaks);
    EXPECT_EQ(overview.data()[0], static_cast<int>(std::floor(lo / 32768.0 * 127.0 + 0.5)) + 127);
    EXPECT_EQ(overview.data()[1], static_cast<int>(std::floor(hi / 32768.0 * 127.0 + 0.5)) + 127);
    EXPECT_LT(overview.data()[0], 100);  // the sine swings both ways
    EXPECT_GT(overview.data()[1], 154);
    const int64_t built = z->peaks.size();
    z->ensurePeaks();  // built once
    EXPECT_EQ(z->peaks.size(), built);
}

TEST(SoundFont, ShortLoopKeepsItsPitch) {
    // A 5-frame single-cycle loop at 22050 Hz (4410 Hz) with its sample's
    // pitch correction of +13 cents, played at its root key at 44100 Hz.
    Sample s;
    s.name = "tiny";
    s.frames = sineCycles(5, 40);
    s.loopStart = 100, s.loopEnd = 105;
    s.rate = 22050;
    s.pitch = 109;
    s.correction = 13;
    Import im(oneInstrument({{Gen{kSampleModes, 1}}}, s).build());
    ASSERT_EQ(im.result.error, "");
    ProgramPlayer player(im.st.program(0), 44100.0);
    player.noteOn(109 - 24, 100);  // two octaves down: 1102.5 Hz and 13 cents
    Stereo out = player.render(44100);
    const double want = 1102.5 * std::pow(2.0, 13.0 / 1200.0);
    EXPECT_NEAR(1200.0 * std::log2(measureFrequency(out.l, 44100.0, 4410) / want), 0.0, 1.0);
}

TEST(SoundFont, OnlyBankZeroIsImportedInPresetOrder) {
    Bank b = oneInstrument({{}}, sine("s"));
    b.presets = {Preset{"Drums", 0, 128, {Zone{Gen{kInstrument, 0}}}}, Preset{"Third", 7, 0, {Zone{Gen{kInstrument, 0}}}},
                 Preset{"Variation", 1, 8, {Zone{Gen{kInstrument, 0}}}}, Preset{"First", 0, 0, {Zone{Gen{kInstrument, 0}}}},
                 Preset{"Second", 2, 0, {Zone{Gen{kInstrument, 0}}}}};
    Import im(b.build());
    ASSERT_EQ(im.result.error, "");
    ASSERT_EQ(im.st.programs.count, 3);
    EXPECT_EQ(im.st.program(0)->name, "First");
    EXPECT_EQ(im.st.program(1)->name, "Second");
    EXPECT_EQ(im.st.program(2)->name, "Third");
    EXPECT_EQ(im.bank.bank128[0], 0);
    EXPECT_EQ(im.bank.bank128[1], -1);
    // One sample for all three programs.
    EXPECT_EQ(im.st.pool.count, 1);
    // The INFO strings.
    EXPECT_EQ(im.bank.version, "2.01");
    EXPECT_EQ(im.bank.soundEngine, "EMU8000");
    EXPECT_EQ(im.bank.bankName, "Test bank");
}

TEST(SoundFont, DamagedBanksImportNothingAndSayWhy) {
    const Bank good = oneInstrument({{range(kKeyRange, 0, 59)}, {range(kKeyRange, 60, 127)}}, sine("s"));
    auto damaged = [&good](const char* chunk, std::function<void(Bytes&)> f) {
        Bank b = good;
        b.edit = [chunk, f](const std::string& id, Bytes& body) {
            if (id == chunk) f(body);
        };
        return b.build();
    };
    auto setU16 = [](Bytes& b, size_t at, int v) { b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8); };
    auto setU32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 's', 'f', 'b', 'k'}, "The file is not a SoundFont 2 bank."},
        {"a WAV file", [] { Bytes w{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}; return w; }(),
         "The file is not a SoundFont 2 bank."},
        {"empty", Bytes{}, "The file is not a SoundFont 2 bank."},
        {"preset bag index beyond the bags", damaged("phdr", [&](Bytes& b) { setU16(b, 24, 9); }),
         "The SoundFont is damaged: zone indexes are out of order or out of range."},
        {"preset bag indexes falling", damaged("phdr", [&](Bytes& b) { setU16(b, 38 + 24, 0), setU16(b, 24, 1); }),
         "The SoundFont is damaged: zone indexes are out of order or out of range."},
        {"instrument bag index beyond the bags", damaged("inst", [&](Bytes& b) { setU16(b, 22 + 20, 7); }),
         "The SoundFont is damaged: zone indexes are out of order or out of range."},
        {"generator index beyond the generators", damaged("ibag", [&](Bytes& b) { setU16(b, 4, 40); }),
         "The SoundFont is damaged: generator or modulator indexes are out of order or out of range."},
        {"modulator index beyond the modulators", damaged("pbag", [&](Bytes& b) { setU16(b, 2, 3); }),
         "The SoundFont is damaged: generator or modulator indexes are out of order or out of range."},
        {"instrument number beyond the instruments", damaged("pgen", [&](Bytes& b) { setU16(b, 2, 1); }),
         "The SoundFont is damaged: a preset names an instrument that does not exist."},
        {"sample number beyond the samples", damaged("igen", [&](Bytes& b) { setU16(b, 6, 1); }),
         "The SoundFont is damaged: an instrument names a sample that does not exist."},
        {"table of broken records", damaged("shdr", [&](Bytes& b) { b.pop_back(); }),
         "The SoundFont is damaged: a table is no whole number of records."},
        {"table missing", damaged("LIST pdta", [&](Bytes& b) { memcpy(b.data() + 4, "xxxx", 4); }),
         "The SoundFont is damaged: a preset, instrument or sample table is missing."},
        {"preset list missing", damaged("LIST pdta", [&](Bytes& b) { memcpy(b.data(), "pdtx", 4); }),
         "The SoundFont is damaged: it has no preset data."},
        {"sample data missing", damaged("LIST sdta", [&](Bytes& b) { memcpy(b.data() + 4, "smpx", 4); }),
         "The SoundFont is damaged: it has no sample data."},
        {"sample data past its list", damaged("LIST sdta", [&](Bytes& b) { setU32(b, 8, 0x7FFFFFF0); }),
         "The SoundFont is damaged: the sample data runs past its list."},
        {"table past its list", damaged("LIST pdta", [&](Bytes& b) { setU32(b, 8, 5000); }),
         "The SoundFont is damaged: a preset table runs past its list."},
        {"list past the file", [&] { Bytes b = good.build(); setU32(b, 4, 0xFFFFFFF0); setU32(b, 16, 0x7FFFFFF0); return b; }(),
         "The SoundFont is damaged: a list runs past the file."},
    };
    for (const Case& c : cases) {
        Import im(c.bytes);
        EXPECT_EQ(im.result.error, c.error) << c.what;
        EXPECT_EQ(im.st.programs.count, 0) << c.what;
        EXPECT_EQ(im.st.pool.count, 0) << c.what;
    }
    // The bank undamaged imports.
    Import ok(good.build());
    EXPECT_EQ(ok.result.error, "");
    EXPECT_EQ(ok.st.programs.count, 1);
}

TEST(SoundFont, EveryCutOfABankImportsWholeOrNothing) {
    // Cut anywhere: either an error and nothing, or whole programs whose
    // zones hold the frames they play.
    Bank b = oneInstrument({{range(kKeyRange, 0, 59), Gen{kSampleModes, 1}}, {range(kKeyRange, 60, 127)}}, sine("s", 50, 4));
    const Bytes full = b.build();
    int imported = 0;
    for (size_t n = 0; n <= full.size(); ++n) {
        Import im(Bytes(full.begin(), full.begin() + n));
        if (!im.result.error.isEmpty()) {
            EXPECT_EQ(im.st.programs.count, 0);
            continue;
        }
        ++imported;
        for (int i = 0; i < im.st.pool.count; ++i) {
            CSampleZone* z = im.st.zone(i);
            EXPECT_LE(z->endFrame, z->frameCount);
            EXPECT_LT(z->startFrame, z->frameCount);
        }
    }
    EXPECT_GE(imported, 1);
}

TEST(SoundFont, ImportThroughTheSynthesizerAndItsUndoStep) {
    // With an undo step the programs and zones wait in it; without one they
    // join the synthesizer at once. A full synthesizer takes what fits.
    const std::string dir = testTempDir();
    const std::string path = dir + "two.sf2";
    Bank b = oneInstrument({{}}, sine("s"));
    b.presets.push_back(Preset{"Other", 1, 0, {Zone{Gen{kInstrument, 0}}}});
    const Bytes bytes = b.build();
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    CSynth synth(nullptr);
    {
        CUndoAction step("Import", &synth, 0);
        CSoundFontImport r = synth.importSoundFont(path.c_str(), &step);
        EXPECT_EQ(r.programs, 2);
        EXPECT_EQ(synth.programs.count, 0);
        EXPECT_EQ(synth.samplePool.count, 0);
        EXPECT_EQ(step.changes.count, 3);  // two programs, one zone; deleted with the step
    }
    CSoundFontImport r = synth.importSoundFont(path.c_str(), nullptr);
    EXPECT_EQ(r.programs, 2);
    ASSERT_EQ(synth.programs.count, 2);
    EXPECT_EQ(synth.samplePool.count, 1);
    auto* p = static_cast<CSynthProgram*>(synth.programs.getAt(0));
    EXPECT_EQ(p->owner, &synth);
    EXPECT_EQ(static_cast<CDelay*>(p->fx[1])->bufferL, synth.delayL);

    while (synth.programs.count < kMaxPrograms - 1) synth.addProgram(synth.createDefaultProgram());
    r = synth.importSoundFont(path.c_str(), nullptr);
    EXPECT_EQ(r.programs, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(synth.programs.count, kMaxPrograms);

    r = synth.importSoundFont((dir + "missing.sf2").c_str(), nullptr);
    EXPECT_EQ(r.error, "The file cannot be opened.");
}

TEST(SoundFont, CraftedBanksCannotBuildWithoutBound) {
    // One instrument named by 5000 preset zones; one long sample copied
    // under 400 different start offsets: each refused before anything is built.
    Bank many = oneInstrument({{}}, sine("s"));
    many.presets[0].zones.assign(5000, Zone{Gen{kInstrument, 0}});
    Bank copies;
    copies.samples.push_back(sine("long", 100, 1000));
    Instrument in{"inst", {}};
    for (int i = 0; i < 400; ++i) in.zones.push_back(Zone{Gen{kStartOffset, static_cast<int16_t>(i)}, Gen{kSampleId, 0}});
    copies.instruments.push_back(in);
    copies.presets.push_back(Preset{"P", 0, 0, {Zone{Gen{kInstrument, 0}}}});
    for (const Bank* b : {&many, &copies}) {
        Import im(b->build());
        EXPECT_EQ(im.result.error, "The SoundFont is damaged: its presets name more zones or samples than a bank holds.");
        EXPECT_EQ(im.st.programs.count, 0);
        EXPECT_EQ(im.st.pool.count, 0);
    }
}
