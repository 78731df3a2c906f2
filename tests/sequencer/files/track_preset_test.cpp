// Track presets: what a preset holds for each kind of track, the new track
// it makes, the kit merge, and the bounds a damaged preset meets.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/eq_band.h"
#include "engine/param_ref.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "instruments/synth.h"
#include "instruments/synth_program.h"
#include "processors/multieffect/multi_effect.h"
#include "engine/settings_file.h"
#include "test_preset_folder.h"
#include "engine/undo.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/files/sample_compare.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/lane.h"
#include "preset_fixture.h"
#include "test_plugin_folder.h"
#include "test_support.h"

using namespace presettest;

namespace {

CTrack* loadFrom(OutSong& song, CMemStream& m, CPluginPolicy plugins = kPluginsNever) {
    m.seek(0, 0);
    return readTrackPreset(song.seq, &m, nullptr, plugins);
}

CSampleZone* firstZone(CTrack* t, int i) { return static_cast<CSampleSound*>(t->drumLayer->soundAt(i))->firstZone(); }

// A synthesizer of the project fed by the track.
CSynth* synthFedBy(OutSong& song, CTrack* t) {
    CSynth* s = new CSynth(song.root);
    s->createPorts();
    song.root->children.add(s);
    s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
    return s;
}

}  // namespace

TEST(TrackPreset, DrumPresetStoresASharedSampleOnceAndAppendsPadsInFileOrder) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    CSampleZone* a = zoneOf(100, 1000, "a.wav");
    CSampleZone* b = zoneOf(50, -2000, "b.wav");
    song.seq->samplePool.add(a);
    song.seq->samplePool.add(b);
    padOn(drum, a);
    padOn(drum, b);
    padOn(drum, a);
    CChannel* ch = padOn(drum, b)->channel;
    CEqBand* band = ch->eq[2];
    band->gain = 6.5f;
    band->power = 1;
    CMemStream m;
    writeTrackPreset(&m, song.seq, drum);
    const std::vector<std::string> names = blockNames(m);
    EXPECT_EQ(names.front(), "track");
    EXPECT_EQ(countOf(names, "smp"), 2);
    EXPECT_EQ(countOf(names, "sound"), 4);
    EXPECT_EQ(countOf(names, "slotaout"), 4);

    const int before = song.seq->trackCount();
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(song.seq->trackCount(), before + 1);
    EXPECT_EQ(t->trackType, kTrackDrum);
    EXPECT_EQ(t->flags & 0x401, 0x401);
    EXPECT_EQ(drum->flags & kTrackSelected, 0);
    ASSERT_EQ(t->drumLayer->sounds.count, 4);
    EXPECT_EQ(t->noteViewHeight, (4 + 2) * 20);
    // Pads in file order, the shared sample one zone for both.
    EXPECT_EQ(firstZone(t, 0), firstZone(t, 2));
    EXPECT_EQ(firstZone(t, 1), firstZone(t, 3));
    EXPECT_NE(firstZone(t, 0), firstZone(t, 1));
    EXPECT_TRUE(sameSampleZone(firstZone(t, 0), a));
    EXPECT_TRUE(sameSampleZone(firstZone(t, 1), b));
    CChannel* got = static_cast<CDrumPad*>(t->drumLayer->soundAt(3))->channel;
    EXPECT_FLOAT_EQ(got->eq[2]->gain, 6.5f);
    EXPECT_EQ(got->eq[2]->power, 1);
}

// Added from the menu, a drum preset's track and its samples are one step:
// nothing joins the song before the step is applied, and undo takes the
// samples out with the track.
TEST(TrackPreset, ADrumPresetsSamplesJoinTheSongWithTheStepThatAddsItsTrack) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    CSampleZone* a = zoneOf(100, 1000, "a.wav");
    CSampleZone* b = zoneOf(50, -2000, "b.wav");
    song.seq->samplePool.add(a);
    song.seq->samplePool.add(b);
    padOn(drum, a);
    padOn(drum, b);
    CMemStream m;
    writeTrackPreset(&m, song.seq, drum);
    m.seek(0, 0);
    CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.seq, 0x40013);
    CTrack* t = readTrackPreset(song.seq, &m, step, kPluginsNever);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(song.seq->samplePool.count, 2);
    EXPECT_EQ(song.seq->tracks.indexOf(t), -1);
    song.root->commitUndoStep(step, false);
    EXPECT_GE(song.seq->tracks.indexOf(t), 0);
    ASSERT_EQ(song.seq->samplePool.count, 4);
    EXPECT_GE(song.seq->samplePool.indexOf(firstZone(t, 0)), 0);
    EXPECT_GE(song.seq->samplePool.indexOf(firstZone(t, 1)), 0);
    song.root->undo();
    EXPECT_EQ(song.seq->tracks.indexOf(t), -1);
    EXPECT_EQ(song.seq->samplePool.count, 2);
    song.root->redo();
    EXPECT_EQ(song.seq->samplePool.count, 4);
    // Undone and dropped from the history: the step frees track and samples.
    song.root->undo();
    song.root->clearUndoHistory();
    EXPECT_EQ(song.seq->samplePool.count, 2);
}

TEST(TrackPreset, EightPadsGiveAnEditorOf200Pixels) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    for (int i = 0; i < 8; ++i) {
        CSampleZone* z = zoneOf(10 + i, static_cast<int16_t>(i));
        song.seq->samplePool.add(z);
        padOn(drum, z);
    }
    CMemStream m;
    writeTrackPreset(&m, song.seq, drum);
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->drumLayer->sounds.count, 8);
    EXPECT_EQ(t->noteViewHeight, 200);
}

// A full kit (as many pads as a hit can name) and a pad channel of many
// inserts read back whole.
TEST(TrackPreset, AFullKitAndAPadOfManyInsertsReadBackWhole) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    for (int i = 0; i < kMaxDrumPads; ++i) {
        CSampleZone* z = zoneOf(4 + i % 7, static_cast<int16_t>(i));
        song.seq->samplePool.add(z);
        padOn(drum, z);
    }
    CChannel* last = static_cast<CDrumPad*>(drum->drumLayer->soundAt(kMaxDrumPads - 1))->channel;
    for (int i = 0; i < 70; ++i) {
        CMultiEffect* fx = new CMultiEffect(song.root);
        fx->createPins();
        last->inserts.add(fx);
    }
    CMemStream m;
    writeTrackPreset(&m, song.seq, drum);
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->drumLayer->sounds.count, kMaxDrumPads);
    EXPECT_EQ(firstZone(t, kMaxDrumPads - 1)->frameCount, 4 + (kMaxDrumPads - 1) % 7);
    EXPECT_EQ(static_cast<CDrumPad*>(t->drumLayer->soundAt(kMaxDrumPads - 1))->channel->inserts.count, 70);
    EXPECT_EQ(t->noteViewHeight, (kMaxDrumPads + 2) * 20);
}

TEST(TrackPreset, InstrumentTrackFeedingTwoSynthesizersComesBackWithTwo) {
    OutSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CSynth* s1 = synthFedBy(song, inst);
    CSynth* s2 = synthFedBy(song, inst);
    ASSERT_GE(s1->programs.count, 3);
    static_cast<CBase*>(s1->programs.getAt(2))->setName(CStr("Warm"));
    s1->setProgram(2);
    ASSERT_GE(s2->programs.count, 1);
    // A Multi Effect insert is kept, a plain component insert is not.
    CChannel* out = s1->firstOutputChannel();
    CMultiEffect* fx = new CMultiEffect(song.root);
    fx->createPins();
    fx->setName(CStr("FX"));
    fx->wet = 0.25f;
    fx->hostChannel = out;
    out->inserts.add(fx);
    CComp* plain = new CComp(song.root);
    plain->hostChannel = out;
    out->inserts.add(plain);
    CMemStream m;
    writeTrackPreset(&m, song.seq, inst);
    const std::vector<std::string> names = blockNames(m);
    EXPECT_EQ(countOf(names, "device"), 2);
    EXPECT_EQ(countOf(names, "data"), 2);
    EXPECT_EQ(countOf(names, "prog"), 2);
    EXPECT_EQ(countOf(names, "insfx"), 1);
    EXPECT_EQ(names.back(), "arp");

    const int comps = song.root->children.count;
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(song.root->children.count, comps + 2);
    for (int i = comps; i < comps + 2; ++i) {
        CComp* c = static_cast<CComp*>(song.root->children.getAt(i));
        ASSERT_EQ(c->type, compSynth);
        EXPECT_EQ(c->boxX, song.seq->boxX + 100);
        ASSERT_EQ(c->midiCables.count, 1);
        EXPECT_EQ(static_cast<CMidiCable*>(c->midiCables.getAt(0))->sourcePin, t->firstMidiOutput());
        // The stored programs replace the new synthesizer's own, and the
        // stored current program is current again.
        EXPECT_EQ(c->programs.count, s1->programs.count);
        EXPECT_EQ(c->currentProgramIndex, i == comps ? 2 : 0);
    }
    CSynth* first = static_cast<CSynth*>(song.root->children.getAt(comps));
    EXPECT_EQ(first->programName(first->currentProgramIndex), CStr("Warm"));
    ASSERT_EQ(first->firstOutputChannel()->inserts.count, 1);
    CComp* ins = static_cast<CComp*>(first->firstOutputChannel()->inserts.getAt(0));
    EXPECT_EQ(ins->type, compMultiEffect);
    EXPECT_EQ(ins->getName(), CStr("FX"));
    EXPECT_FLOAT_EQ(ins->wet, 0.25f);
    // Both are cabled to Audio Out's first input.
    int intoOut = 0;
    for (CAudioCable* c : listItems<CAudioCable>(song.out->audioCables))
        intoOut += c->source == first || c->source == song.root->children.getAt(comps + 1);
    EXPECT_EQ(intoOut, 2);
}

TEST(TrackPreset, EverySampleProgramOfASynthesizerComesBackWithItsOwnSamples) {
    OutSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CSynth* synth = synthFedBy(song, inst);
    ASSERT_GE(synth->programs.count, 3);
    // Programs 0 and 2 play samples of their own, two in program 2.
    const std::vector<std::pair<int, std::vector<int>>> plan = {{0, {40}}, {2, {60, 80}}};
    for (const auto& p : plan) {
        CSynthProgram* program = static_cast<CSynthProgram*>(synth->programs.getAt(p.first));
        CSynthLayer* layer = program->layerAt(0);
        for (int frames : p.second) {
            CSampleZone* z = zoneOf(frames, static_cast<int16_t>(100 * frames), "x.wav");
            synth->samplePool.add(z);
            auto* s = static_cast<CSampleSound*>(synth->programContext().newSound(kSoundSample));
            s->addZone(z);
            layer->addSound(s);
        }
    }
    CMemStream m;
    writeTrackPreset(&m, song.seq, inst);

    const int comps = song.root->children.count;
    ASSERT_NE(loadFrom(song, m), nullptr);
    ASSERT_EQ(song.root->children.count, comps + 1);
    CSynth* back = static_cast<CSynth*>(song.root->children.getAt(comps));
    ASSERT_EQ(back->programs.count, synth->programs.count);
    EXPECT_EQ(back->samplePool.count, 3);
    for (const auto& p : plan) {
        CSynthLayer* x = static_cast<CSynthProgram*>(synth->programs.getAt(p.first))->layerAt(0);
        CSynthLayer* y = static_cast<CSynthProgram*>(back->programs.getAt(p.first))->layerAt(0);
        ASSERT_EQ(y->sounds.count, x->sounds.count) << p.first;
        for (int k = x->sounds.count - static_cast<int>(p.second.size()); k < x->sounds.count; ++k) {
            CSampleZone* want = static_cast<CSampleSound*>(x->soundAt(k))->firstZone();
            auto* got = dynamic_cast<CSampleSound*>(y->soundAt(k));
            ASSERT_TRUE(got && got->firstZone()) << p.first << " " << k;
            EXPECT_TRUE(sameSampleZone(got->firstZone(), want)) << p.first << " " << k;
        }
    }
}

// A preset loaded in a step makes its track as the add-track command does:
// the same pins and controller lanes, selected and named from the file.
TEST(TrackPreset, APresetsTrackIsMadeAsAddTrackMakesIt) {
    for (int32_t type : {kTrackAudio, kTrackInstrument}) {
        OutSong song;
        CUndoAction* add = song.root->beginUndoStep(CStr("Add"), song.seq, 0);
        CTrack* made = song.seq->addTrack(type, song.program(), add, -1)->track;
        song.root->commitUndoStep(add, false);
        CMemStream m;
        CStr name("Preset");
        m.writeBlockHeader(CStr("track"), 8 + name.length());
        m.writeInt(type);
        m.writeString(name);
        m.seek(0, 0);
        CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0);
        CTrack* t = readTrackPreset(song.seq, &m, step, kPluginsNever);
        song.root->commitUndoStep(step, false);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getName(), name);
        EXPECT_EQ(t->flags & 0x401, 0x401);
        EXPECT_EQ(t->midiInputs.count, made->midiInputs.count) << type;
        EXPECT_EQ(t->midiOutputs.count, made->midiOutputs.count) << type;
        EXPECT_EQ(t->controllerLanes.count, made->controllerLanes.count) << type;
        EXPECT_GE(t->controllerLanes.count, 1) << type;
    }
}

TEST(TrackPreset, AudioTrackChannelBlocksGoByIndexAndOneBeyondIsSkipped) {
    OutSong song;
    CMemStream m;
    CStr name("Guitar");
    m.writeBlockHeader(CStr("track"), 8 + name.length());
    m.writeInt(kTrackAudio);
    m.writeString(name);
    // Index 5 names no channel: its EQ goes nowhere.
    rawBlock(&m, "aout", ints({5}));
    std::vector<uint8_t> eq;
    for (int b = 0; b < 4; ++b) {
        eq.push_back(1);
        eq.push_back(0);
        std::vector<uint8_t> f = ints({0x45fa0000 /* 8000.0f */, 0x41400000 /* 12.0f */, 0x3f800000 /* 1.0f */});
        eq.insert(eq.end(), f.begin(), f.end());
        eq.insert(eq.end(), 4, 0);
    }
    rawBlock(&m, "eq", eq);
    rawBlock(&m, "aout", ints({0}));
    rawBlock(&m, "eq", eq);
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), name);
    ASSERT_GE(t->outputChannels.count, 1);
    CChannel* ch = t->firstOutputChannel();
    EXPECT_FLOAT_EQ(ch->eq[0]->gain, 12.0f);
    EXPECT_FLOAT_EQ(ch->eq[3]->frequency, 8000.0f);
}

// Sizes a damaged preset declares never reach an allocation or move the
// reader back; the reader ends at the file's end.
TEST(TrackPreset, DamagedSizesAndCountsAreBoundedByTheBlock) {
    OutSong song;
    CMemStream m;
    CStr name("x");
    m.writeBlockHeader(CStr("track"), 8 + name.length());
    m.writeInt(kTrackInstrument);
    m.writeString(name);
    rawBlock(&m, "device", {3});
    // "data" declaring far more than the file holds.
    rawBlock(&m, "data", ints({1, 2, 3}), 0x7ffffff0);
    const int comps = song.root->children.count;
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(song.root->children.count, comps + 1);

    CMemStream p;
    p.writeBlockHeader(CStr("track"), 8 + name.length());
    p.writeInt(kTrackInstrument);
    p.writeString(name);
    rawBlock(&p, "device", {3});
    rawBlock(&p, "mixparams", ints({0x7fffffff, 0, 7, 0, 0}));
    rawBlock(&p, "arp", ints({1}), -8);  // a negative size ends the walk
    rawBlock(&p, "device", {3});
    CTrack* u = loadFrom(song, p);
    ASSERT_NE(u, nullptr);
    CComp* synth = static_cast<CComp*>(song.root->children.getAt(song.root->children.count - 1));
    CSynth fresh(song.root);
    fresh.createPorts();
    ASSERT_EQ(synth->paramRefs.count, fresh.paramRefs.count + 1);
    EXPECT_EQ(static_cast<CParamRef*>(synth->paramRefs.getAt(synth->paramRefs.count - 1))->index, 7);
    EXPECT_EQ(song.root->children.count, comps + 2);

    // Pad counts: a drum preset of many tiny "sound" blocks makes no pad
    // from a block too short for a sound.
    CMemStream d;
    d.writeBlockHeader(CStr("track"), 8 + name.length());
    d.writeInt(kTrackDrum);
    d.writeString(name);
    for (int i = 0; i < 1000; ++i) rawBlock(&d, "sound", {3, 0, 0, 0});
    CTrack* v = loadFrom(song, d);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->drumLayer->sounds.count, 0);
}

TEST(TrackPreset, APluginOutsideThePluginFoldersIsNeverLoaded) {
    OutSong song;
    CMemStream m;
    CStr name("x");
    m.writeBlockHeader(CStr("track"), 8 + name.length());
    m.writeInt(kTrackInstrument);
    m.writeString(name);
    const std::string lib = testTempDir() + "/not-a-plugin-folder/evil.dll";
    CStr path(lib.c_str());
    m.writeBlockHeader(CStr("device"), 5 + path.length());
    m.writeByte(2);
    m.writeString(path);
    rawBlock(&m, "data", ints({1, 2}));
    rawBlock(&m, "prog", ints({3}));
    rawBlock(&m, "aout", ints({0}));
    const int comps = song.root->children.count;
    CTrack* t = loadFrom(song, m, kPluginsInFolders);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(song.root->children.count, comps);
}

namespace {

// The plug-in questions a preset's reader asks, answered no; the settings
// list no plug-in folder.
struct PresetPluginQuestions {
    PresetPluginQuestions() : ini(testTempDir() + "preset_plugins.ini") {
        std::remove(ini.c_str());
        setSettingsFilePath(CStr(ini.c_str()));
        asked() = 0;
        CVstHostUi ui;
        ui.askLoadOutside = [](CVstPlugin*, const CStr&) {
            ++asked();
            return false;
        };
        ui.askFolderSetup = [](CVstPlugin*) {
            ++asked();
            return false;
        };
        ui.message = [](const CStr&, const CStr&) {};
        setVstHostUi(ui);
    }
    ~PresetPluginQuestions() {
        setVstHostUi(CVstHostUi());
        setSettingsFilePath(CStr());
    }
    static int& asked() {
        static int n = 0;
        return n;
    }
    std::string ini;
};

// An audio track whose channel holds a plug-in insert of the path, as a preset.
void presetWithInsert(OutSong& song, CVstPlugin* insert, CMemStream* m) {
    CTrack* audio = song.addTrack(kTrackAudio);
    CChannel* ch = audio->firstOutputChannel();
    insert->place = placeInsert;
    insert->hostChannel = ch;
    ch->inserts.add(insert);
    writeTrackPreset(m, song.seq, audio);
}

}  // namespace

// The insert's library is opened once, by its payload, as the reader's
// policy allows: the user who said no is not asked again.
TEST(TrackPreset, APluginInsertIsLoadedAsThePolicyAllowsAndAskedAboutOnce) {
    PresetPluginQuestions questions;
    const std::string lib = testTempDir() + "fx-elsewhere.dll";
    { CFileStream f(CStr(lib.c_str()), 1); f.write("x", 1); }
    OutSong song;
    CVstPlugin* closed = new CVstPlugin(song.root);
    closed->pluginPath = CStr(lib.c_str());
    CMemStream m;
    presetWithInsert(song, closed, &m);
    for (CPluginPolicy policy : {kPluginsNever, kPluginsInFolders, kPluginsAsk}) {
        PresetPluginQuestions::asked() = 0;
        CTrack* t = loadFrom(song, m, policy);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->firstOutputChannel()->inserts.count, 1);
        CComp* c = static_cast<CComp*>(t->firstOutputChannel()->inserts.getAt(0));
        ASSERT_EQ(c->type, compPlugin);
        CVstPlugin* ins = static_cast<CVstPlugin*>(c);
        EXPECT_FALSE(ins->isOpen);
        EXPECT_EQ(ins->pluginPath, CStr(lib.c_str()));
        EXPECT_EQ(PresetPluginQuestions::asked(), policy == kPluginsAsk ? 1 : 0) << policy;
        // Closed, it has the pins of a plug-in added from a menu whose
        // library is missing: its channel passes it over.
        EXPECT_EQ(ins->midiInputs.count, 1);
        EXPECT_EQ(ins->audioInputs.count, 0);
    }
    std::remove(lib.c_str());
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
// The test effect as an insert with its gain at 1.0 (twice the signal): the
// preset's insert comes back open, with its stereo pins and its state, and
// its channel's signal comes out doubled.
TEST(TrackPreset, APluginInsertComesBackWithItsPinsAndIsHeard) {
    TestPluginFolder folder;
    OutSong song;
    CVstPlugin* fx = new CVstPlugin(song.root);
    fx->pluginPath = CStr(testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_effect.dll").c_str());
    fx->createPorts();
    fx->loadPlugin(true, false);
    ASSERT_TRUE(fx->isOpen);
    fx->allocPinBuffers(song.frames);
    fx->setParam(0, 1.0f);
    CMemStream m;
    presetWithInsert(song, fx, &m);

    CTrack* t = loadFrom(song, m, kPluginsInFolders);
    ASSERT_NE(t, nullptr);
    CChannel* ch = t->firstOutputChannel();
    ASSERT_EQ(ch->inserts.count, 1);
    CVstPlugin* ins = static_cast<CVstPlugin*>(ch->inserts.getAt(0));
    ASSERT_TRUE(ins->isOpen);
    EXPECT_EQ(ins->audioInputs.count, 1);
    EXPECT_EQ(ins->outputChannels.count, 1);
    EXPECT_EQ(ins->midiInputs.count, 1);
    EXPECT_FLOAT_EQ(ins->getParam(0), 1.0f);

    ASSERT_TRUE(ch->bufferL && ch->bufferR);
    const int n = std::min(song.frames, ch->bufferFrames);
    for (int i = 0; i < n; ++i) {
        ch->bufferL[i] = 0.25f;
        ch->bufferR[i] = -0.125f;
    }
    ch->processDsp(nullptr, n);
    float peakL = 0.0f, peakR = 0.0f;
    for (int i = 0; i < n; ++i) {
        peakL = std::max(peakL, std::fabs(ch->bufferL[i]));
        peakR = std::max(peakR, std::fabs(ch->bufferR[i]));
    }
    EXPECT_FLOAT_EQ(peakL, 0.5f);
    EXPECT_FLOAT_EQ(peakR, 0.25f);
}
#endif

TEST(TrackPreset, SaveWritesTheFileWholeAndReportsAFailure) {
    seqtest::SongMessages messages;
    OutSong song;
    CTrack* audio = song.addTrack(kTrackAudio);
    const std::string path = testTempDir() + "/preset-save.qvt";
    std::remove(path.c_str());
    ASSERT_TRUE(saveTrackPresetFile(song.seq, audio, CStr(path.c_str())));
    EXPECT_EQ(song.root->changeFlags.load() & 0x100, 0x100);
    EXPECT_EQ(song.root->changeArg, 20);
    CMemStream expected;
    writeTrackPreset(&expected, song.seq, audio);
    CFileStream f(CStr(path.c_str()), 0);
    ASSERT_TRUE(f.isOpen());
    std::vector<uint8_t> got(static_cast<size_t>(expected.size));
    EXPECT_EQ(f.read(got.data(), expected.size), expected.size);
    EXPECT_EQ(f.getSize(), expected.size);
    EXPECT_EQ(std::vector<uint8_t>(expected.buffer, expected.buffer + expected.size), got);
    EXPECT_TRUE(messages.messages.empty());
    const std::string bad = testTempDir() + "/no-such-folder/x.qvt";
    EXPECT_FALSE(saveTrackPresetFile(song.seq, audio, CStr(bad.c_str())));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, "Error");
    std::remove(path.c_str());
}

TEST(SampleCompare, SameDataNeedsTwoSamplesInMemoryOfEqualSizeAndBytes) {
    std::unique_ptr<CSampleZone> a(zoneOf(20, 5)), b(zoneOf(20, 5)), c(zoneOf(20, 6)), d(zoneOf(21, 5));
    std::unique_ptr<CSampleZone> e(zoneOf(0, 0)), f(zoneOf(0, 0));
    EXPECT_TRUE(sameAudioData(a.get(), b.get()));
    EXPECT_FALSE(sameAudioData(a.get(), a.get()));
    EXPECT_FALSE(sameAudioData(a.get(), c.get()));
    EXPECT_FALSE(sameAudioData(a.get(), d.get()));
    EXPECT_FALSE(sameAudioData(a.get(), nullptr));
    EXPECT_TRUE(sameAudioData(e.get(), f.get()));
    b->streamed = 1;
    EXPECT_FALSE(sameAudioData(a.get(), b.get()));
    b->streamed = 0;
    EXPECT_TRUE(sameSampleZone(a.get(), b.get()));
    b->startFrame = 3;
    EXPECT_FALSE(sameSampleZone(a.get(), b.get()));
    CList list;
    list.add(c.get());
    list.add(b.get());
    list.add(d.get());
    EXPECT_EQ(findIdenticalSample(a.get(), list), b.get());
    EXPECT_EQ(findIdenticalSample(e.get(), list), nullptr);
    list.clear();
}

// The same bytes in another encoding or at another rate play another sound:
// sharing one for the other would give a pad or a clip the wrong sample. A
// rate goes into sample blocks in whole Hz: what a preset or clip file
// brings back still matches the sample it came from.
TEST(SampleCompare, SameBytesThatPlayOtherwiseAreNotTheSameSample) {
    struct Case {
        const char* what;
        void (*change)(CSampleZone*);
        bool same;
    } cases[] = {
        {"32-bit mono against 16-bit stereo", [](CSampleZone* z) { z->bits = 32, z->channels = 1; }, false},
        {"big-endian (AIFF) against little-endian", [](CSampleZone* z) { z->bigEndian = 1; }, false},
        {"another sample rate", [](CSampleZone* z) { z->sampleRate = 22050.0f; }, false},
        {"the rate a sample block kept", [](CSampleZone* z) { z->sampleRate = 44100.4f; }, true},
    };
    for (const Case& c : cases) {
        // 16-bit stereo: four bytes a frame, as a 32-bit mono frame.
        const std::vector<int16_t> frames(40, 1234);
        const std::vector<uint8_t> wav = seqtest::waveBytes(frames, 44100, 2);
        std::unique_ptr<CSampleZone> a(new CSampleZone), b(new CSampleZone);
        ASSERT_TRUE(a->openMemory(wav.data(), static_cast<int64_t>(wav.size())));
        ASSERT_TRUE(b->openMemory(wav.data(), static_cast<int64_t>(wav.size())));
        ASSERT_TRUE(sameAudioData(a.get(), b.get())) << c.what;
        c.change(b.get());
        ASSERT_EQ(a->frameBytes, b->bits / 8 * b->channels) << c.what;
        EXPECT_EQ(sameAudioData(a.get(), b.get()), c.same) << c.what;
        EXPECT_EQ(sameAudioData(b.get(), a.get()), c.same) << c.what;
        EXPECT_EQ(sameSampleZone(a.get(), b.get()), c.same) << c.what;
        CList list;
        list.add(b.get());
        EXPECT_EQ(findIdenticalSample(a.get(), list), c.same ? b.get() : nullptr) << c.what;
        list.clear();
    }
}

namespace {
struct Asked {
    std::string title, folder, extension, proposed;
    std::string answer;  // "" cancels
};
Asked* asked = nullptr;
bool askName(CSequencer*, const CStr& title, const CStr& folder, const CStr& extension, CStr* path) {
    asked->title = title.text();
    asked->folder = folder.text();
    asked->extension = extension.text();
    asked->proposed = path->text();
    if (asked->answer.empty()) return false;
    *path = CStr(asked->answer.c_str());
    return true;
}
}  // namespace

TEST(TrackPreset, SaveAsksForANameInTheTracksFolderAndCancelWritesNothing) {
    OutSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CSynth* s = synthFedBy(song, inst);
    s->setProgramName(s->currentProgramIndex, CStr("Bright Pad"));
    std::string dir = testTempDir();
    dir.pop_back();  // the folder as the settings name it
    const CStr tracks = pathAddSlash(CStr(dir.c_str())) + CStr("tracks");
    ASSERT_TRUE(makeFolder(tracks));
    TestPresetFolder presets(dir);
    Asked a;
    asked = &a;
    saveNameAsker = askName;
    saveTrackPreset(song.seq, inst);
    EXPECT_EQ(a.title, "Save (*.qvt)");
    EXPECT_EQ(a.extension, ".qvt");
    EXPECT_EQ(a.proposed, "Bright Pad");
    EXPECT_EQ(a.folder, std::string(tracks.text()));
    EXPECT_EQ(song.root->changeFlags.load() & 0x100, 0);  // cancelled: nothing written, nothing told
    // A folder that does not exist is not offered.
    presets.name(dir + "-none");
    a.answer = dir + "/p.qvt";
    saveTrackPreset(song.seq, inst);
    EXPECT_EQ(a.folder, "");
    CFileStream f(CStr(a.answer.c_str()), 0);
    EXPECT_TRUE(f.isOpen());
    // Drum and audio tracks propose their own names; a folder track none.
    a.answer.clear();
    struct {
        int32_t type;
        const char* name;
        const char* proposed;
    } named[] = {{kTrackDrum, "Beats", "Beats"}, {kTrackAudio, "Vox", "Vox"}, {kTrackFolder, "Group", ""}};
    for (const auto& n : named) {
        CTrack* t = song.addTrack(n.type);
        t->setName(n.name);
        saveTrackPreset(song.seq, t);
        EXPECT_EQ(a.proposed, n.proposed) << n.name;
    }
    saveNameAsker = nullptr;
    asked = nullptr;
}

// The program limits no count of inserts on a channel: a preset of a track
// with seventy comes back with seventy.
TEST(TrackPreset, SeventyInsertsOnTheTracksChannelComeBack) {
    OutSong song;
    CTrack* audio = song.addTrack(kTrackAudio);
    CChannel* ch = audio->firstOutputChannel();
    for (int i = 0; i < 70; ++i) {
        CMultiEffect* fx = new CMultiEffect(song.root);
        fx->createPorts();
        fx->place = placeInsert;
        fx->hostChannel = ch;
        ch->inserts.add(fx);
    }
    CMemStream m;
    writeTrackPreset(&m, song.seq, audio);
    CTrack* t = loadFrom(song, m);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->firstOutputChannel()->inserts.count, 70);
}
