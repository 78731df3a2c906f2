// The drum track window's rules: tile layout, files that make pads, pad
// names, digit keys, audition messages, and the grid's steps (pads moved
// with their drum events, pads made from audio files).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../editing/editor_song.h"
#include "../support/test_support.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "mixer/pad_edits.h"
#include "sequencer/model/drum_kit.h"

namespace {

std::string padNamesJoined(CTrack* t) {
    std::string s;
    for (CSound* p : listItems<CSound>(t->drumKitLayer()->sounds)) s += std::string(p->name.text()) + "|";
    return s;
}

std::string rowsOf(CPart* p) {
    std::string s;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) s += std::to_string(static_cast<CDrumEvent*>(e)->row);
    return s;
}

void writeWave(const std::string& path, int frames) {
    std::vector<int> samples(static_cast<size_t>(frames), 1000);
    const audiotest::Bytes b = audiotest::wav16(1, 44100, samples);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace

TEST(PadRules, TilesWrapByTheGridWidth) {
    struct Case {
        int width;
        std::vector<std::pair<int, int>> at;
        int height;
    };
    const Case cases[] = {
        {166, {{0, 0}, {0, 66}, {0, 132}}, 264},
        {167, {{0, 0}, {86, 0}, {0, 66}}, 132},
        {300, {{0, 0}, {86, 0}, {172, 0}}, 132},
    };
    for (const Case& c : cases) {
        int h = 0;
        const std::vector<CPadTilePlace> p = padTileLayout(3, c.width, &h);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(std::make_pair(p[i].x, p[i].y), c.at[i]) << c.width << " " << i;
        EXPECT_EQ(h, c.height) << c.width;
    }
}

TEST(PadRules, FilesNamesKeysAndHits) {
    EXPECT_TRUE(isPadAudioFile(CStr("c:\\x\\Kick.wav")));
    EXPECT_TRUE(isPadAudioFile(CStr("snare.AIFF")));
    EXPECT_TRUE(isPadAudioFile(CStr("hat.aif")));
    // The extension is looked up in ".WAV|.AIF|.AIFF": a part of an entry
    // passes too (the file is then opened as audio, or refused).
    EXPECT_TRUE(isPadAudioFile(CStr("loop.A")));
    EXPECT_TRUE(isPadAudioFile(CStr("take.wa")));
    EXPECT_FALSE(isPadAudioFile(CStr("loop.V")));
    EXPECT_FALSE(isPadAudioFile(CStr("kit.qvs")));
    EXPECT_FALSE(isPadAudioFile(CStr("noext")));
    EXPECT_STREQ(renamedPadName(CStr("kick.wav"), CStr("snare")).text(), "snare.wav");
    EXPECT_STREQ(renamedPadName(CStr("kick"), CStr("snare")).text(), "snare");
    EXPECT_EQ(padIndexOfKey('1'), 0);
    EXPECT_EQ(padIndexOfKey('9'), 8);
    EXPECT_EQ(padIndexOfKey('0'), 9);
    EXPECT_EQ(padIndexOfKey('a'), -1);
    EXPECT_EQ(padHitMessage(0), 0x90u | 36u << 8 | 100u << 16);
    EXPECT_EQ(padHitMessage(91), 0x90u | 127u << 8 | 100u << 16);
    EXPECT_EQ(padHitMessage(92), 0u) << "notes past 127 record nothing";
}

TEST(PadEdits, MovingPadsTakesTheirDrumEventsAlongInOneStep) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    CSynthLayer* kit = t->drumKitLayer();
    const char* names[] = {"a.wav", "b.wav", "c.wav"};
    for (int i = 0; i < 3; ++i) kit->soundAt(i)->name = names[i];
    CPart* p = song.part<CDrumPart>(t, 0, 3840);
    for (int r = 0; r < 3; ++r) song.step(p, r * 240, r, 120);
    CSound* a = kit->soundAt(0);
    CSound* c = kit->soundAt(2);
    // The third onto the first: first.
    ASSERT_TRUE(movePad(song.seq, t, c, a));
    EXPECT_EQ(padNamesJoined(t), "c.wav|a.wav|b.wav|");
    EXPECT_EQ(rowsOf(p), "120") << "a's hit is on row 1 now, c's on row 0";
    EXPECT_STREQ(song.root->undoName().text(), "Drop");
    song.root->undo();
    EXPECT_EQ(padNamesJoined(t), "a.wav|b.wav|c.wav|");
    EXPECT_EQ(rowsOf(p), "012");
    // The first onto the third: after it.
    ASSERT_TRUE(movePad(song.seq, t, a, c));
    EXPECT_EQ(padNamesJoined(t), "b.wav|c.wav|a.wav|");
    EXPECT_EQ(rowsOf(p), "201");
    // A pad of another kit (a stale drag) is refused.
    CDrumPad stray(t, 256, 44100.0f);
    EXPECT_FALSE(movePad(song.seq, t, &stray, c));
}

TEST(PadEdits, AudioFilesMakePadsAndOnAPadReplaceItKeepingItsSettings) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    CSynthLayer* kit = t->drumKitLayer();
    kit->soundAt(0)->name = "old.wav";
    kit->soundAt(1)->name = "keep.wav";
    kit->soundAt(0)->setVolume(0.25f);
    kit->soundAt(0)->setPan(-0.5f);
    kit->soundAt(0)->coarse = 3.0f;
    const std::string dir = testTempDir();
    writeWave(dir + "kick.wav", 500);
    writeWave(dir + "snare.WAV", 400);
    {
        std::ofstream bad(dir + "broken.wav", std::ios::binary);
        bad << "not a wave";
    }
    const int pool = song.seq->samplePool.count;
    // On the first pad: kick replaces it, snare follows; the broken file
    // makes no pad.
    const int failed = addPadsFromFiles(song.seq, t,
                                        {CStr((dir + "kick.wav").c_str()), CStr((dir + "broken.wav").c_str()),
                                         CStr((dir + "snare.WAV").c_str())},
                                        kit->soundAt(0));
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(kit->sounds.count, 3);
    CSound* kick = kit->soundAt(0);
    EXPECT_NE(std::string(kick->name.text()).find("kick.wav"), std::string::npos);
    EXPECT_FLOAT_EQ(kick->volume, 0.25f);
    EXPECT_FLOAT_EQ(kick->pan, -0.5f);
    EXPECT_FLOAT_EQ(kick->coarse, 3.0f);
    EXPECT_NE(std::string(kit->soundAt(1)->name.text()).find("snare.WAV"), std::string::npos);
    EXPECT_STREQ(kit->soundAt(2)->name.text(), "keep.wav");
    EXPECT_EQ(song.seq->samplePool.count, pool + 2);
    // The step re-syncs the track's pad strip: the new pads' channels run.
    ASSERT_NE(t->padStrip, nullptr);
    EXPECT_EQ(t->padStrip->outputChannels.count, 3);
    EXPECT_GE(t->padStrip->outputChannels.indexOf(static_cast<CDrumPad*>(kick)->channel), 0);
    song.root->undo();
    EXPECT_EQ(t->padStrip->outputChannels.indexOf(static_cast<CDrumPad*>(kick)->channel), -1);
    EXPECT_EQ(kit->sounds.count, 2);
    EXPECT_STREQ(kit->soundAt(0)->name.text(), "old.wav");
    EXPECT_EQ(song.seq->samplePool.count, pool);
    // On empty space: appended in drop order.
    addPadsFromFiles(song.seq, t, {CStr((dir + "snare.WAV").c_str()), CStr((dir + "kick.wav").c_str())}, nullptr);
    ASSERT_EQ(kit->sounds.count, 4);
    EXPECT_NE(std::string(kit->soundAt(2)->name.text()).find("snare"), std::string::npos);
    EXPECT_NE(std::string(kit->soundAt(3)->name.text()).find("kick"), std::string::npos);
    // Pads made here are of the current tuning: a song keeps them as they are.
    for (int i = 0; i < kit->sounds.count; ++i) EXPECT_EQ(kit->soundAt(i)->spare, 1) << i;
    // So are the built-in kit's.
    CTrack* builtIn = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, builtIn, nullptr);
    ASSERT_EQ(builtIn->drumKitLayer()->sounds.count, kBuiltInSounds);
    for (int i = 0; i < kBuiltInSounds; ++i) EXPECT_EQ(builtIn->drumKitLayer()->soundAt(i)->spare, 1) << i;
}

// Files after the first, dropped on a pad, are inserted after it: the hits
// of the pads behind move down with their pads, in every part, and one
// undo takes the whole drop back.
TEST(PadEdits, SeveralFilesOnAPadKeepEveryHitOnItsPad) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 4);
    CSynthLayer* kit = t->drumKitLayer();
    const char* names[] = {"a.wav", "b.wav", "c.wav", "d.wav"};
    for (int i = 0; i < 4; ++i) kit->soundAt(i)->name = names[i];
    CPart* p = song.part<CDrumPart>(t, 0, 3840);
    CPart* q = song.part<CDrumPart>(t, 3840, 3840);
    for (int r = 0; r < 4; ++r) song.step(p, r * 240, r, 120);
    song.step(q, 0, 3, 120);
    song.step(q, 240, 1, 120);
    const std::string dir = testTempDir();
    for (const char* f : {"x.wav", "y.wav", "z.wav"}) writeWave(dir + f, 300);
    const std::vector<CStr> files = {CStr((dir + "x.wav").c_str()), CStr((dir + "y.wav").c_str()),
                                     CStr((dir + "z.wav").c_str())};
    EXPECT_EQ(addPadsFromFiles(song.seq, t, files, kit->soundAt(1)), 0);
    std::string shown;
    for (CSound* s : listItems<CSound>(kit->sounds)) shown += pathFileName(s->name).text()[0];
    EXPECT_EQ(shown, "axyzcd");
    // b's hit now plays x (which took b's place); c and d moved by two.
    EXPECT_EQ(rowsOf(p), "0145");
    EXPECT_EQ(rowsOf(q), "51");
    EXPECT_STREQ(song.root->undoName().text(), "Drop");
    song.root->undo();
    EXPECT_EQ(padNamesJoined(t), "a.wav|b.wav|c.wav|d.wav|");
    EXPECT_EQ(rowsOf(p), "0123");
    EXPECT_EQ(rowsOf(q), "31");
    // On the last pad nothing lies behind: the rows stay.
    EXPECT_EQ(addPadsFromFiles(song.seq, t, files, kit->soundAt(3)), 0);
    EXPECT_EQ(kit->sounds.count, 6);
    EXPECT_EQ(rowsOf(p), "0123");
}

// A kit holds as many pads as a hit can name: files past that make no pad
// (they are counted apart from the files that did not open), while the
// hovered pad of a full kit is still replaced.
TEST(PadEdits, AFullKitTakesNoFurtherPadButStillReplacesOne) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, kMaxDrumPads - 1);
    CSynthLayer* kit = t->drumKitLayer();
    const std::string dir = testTempDir();
    writeWave(dir + "last.wav", 300);
    int refused = -1;
    const CStr last((dir + "last.wav").c_str());
    EXPECT_EQ(addPadsFromFiles(song.seq, t, {last, last, last}, nullptr, &refused), 0);
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(kit->sounds.count, kMaxDrumPads);
    CSound* first = kit->soundAt(0);
    EXPECT_EQ(addPadsFromFiles(song.seq, t, {last, last}, first, &refused), 0);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(kit->sounds.count, kMaxDrumPads);
    EXPECT_EQ(kit->sounds.indexOf(first), -1);
}

TEST(PadEdits, AnAuditionWhileRecordingRecordsTheHitAtTheSongPosition) {
    edtest::Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    CSound* third = t->drumKitLayer()->soundAt(2);
    playDrumPad(t, third);
    EXPECT_EQ(t->recordRing->waiting(), 0u) << "not recording: nothing for the song";
    song.root->recording = 1;
    song.seq->currentProgram()->started = 1;
    playDrumPad(t, third);
    CRecordEntry e;
    ASSERT_TRUE(t->recordRing->take(&e));
    EXPECT_EQ(e.message, 0x90u | (36u + 2u) << 8 | 100u << 16);
    EXPECT_DOUBLE_EQ(e.tick, song.seq->positionTicks());
    playDrumPad(t, nullptr);  // nothing
    EXPECT_EQ(t->recordRing->waiting(), 0u);
}

// A bus added in front of the others moves every channel's sends one place
// on, the drum pads' channels too; undo moves them back.
TEST(PadEdits, APadsSendsFollowTheBusesWhenABusIsAdded) {
    edtest::Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 2);
    CDrumPad* pad = static_cast<CDrumPad*>(drums->drumKitLayer()->soundAt(1));
    ASSERT_NE(pad->channel, nullptr);
    CProject* root = song.root;
    auto addBus = [&](int index) {
        CUndoAction* step = root->beginUndoStep(CStr("Add"), root, changeStructure);
        CGroup* g = new CGroup(root);
        g->createPorts();
        g->allocPinBuffers(64);
        step->recordInsert(g, &root->buses, index);
        root->commitUndoStep(step, true);
    };
    addBus(-1);
    pad->channel->sends[0]->level = 0.5f;
    addBus(0);
    EXPECT_EQ(pad->channel->sends[0]->level, 0.0f);
    EXPECT_EQ(pad->channel->sends[1]->level, 0.5f);
    root->undo();
    EXPECT_EQ(pad->channel->sends[0]->level, 0.5f);
    EXPECT_EQ(pad->channel->sends[1]->level, 0.0f);
}
