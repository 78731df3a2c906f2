// Play, stop and locate from the GUI thread while a device thread runs the
// blocks: every start plays the downbeat once, and no block ever carries
// more notes than its length holds. ASan and TSan.
#include <gtest/gtest.h>

#include <atomic>

#include "../../engine/graph_fixture.h"
#include "engine/device_components.h"
#include "sequencer/model/program_selector.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

constexpr int kDownbeat = 72;
constexpr int kLocated = 73;
constexpr int32_t kLocateTick = 3840 * 50;

// A song whose instrument track goes to a MIDI Out: one note every 240
// ticks (a 16th); the song's first note and the first of bar 51 (where
// the test locates to) have keys of their own, heard nowhere else.
struct LiveSong {
    Song song{64};
    CTrack* track;
    CMidiOut* out;
    LiveSong() {
        track = song.addTrack(kTrackInstrument);
        CMidiPart* part = song.midiPart(track, 0, 3840 * 64);
        for (int32_t t = 0; t < 3840 * 64; t += 240)
            song.note(part, t, t == 0 ? kDownbeat : t == kLocateTick ? kLocated : 60, 100, 120);
        out = new CMidiOut(song.root);
        out->createPorts();
        out->allocPinBuffers(song.root->blockSize);
        out->midiCables.add(out->newMidiCable(out, track->firstMidiOutput(), out->firstMidiInput()));
        song.root->children.add(out);
    }
};

}  // namespace

TEST(TransportHandoff, EveryStartPlaysTheDownbeatOnceAndNoBlockCarriesTooManyNotes) {
    LiveSong live;
    CProject* root = live.song.root;
    // Written on the device thread, read after it stopped.
    int downbeats = 0, located = 0;
    int mostNotesInABlock = 0;
    // The device runs blocks back to back, so a test thread held off by a
    // loaded machine lets the song play on into bar 51 by itself: only
    // notes of blocks after a locate count as that locate's.
    std::atomic<bool> afterLocate{false};
    enginetest::CurrentProject current(root);
    enginetest::DeviceThread device(64, [&](const float*, int, const KelvadMidiEvent* midi, int count) {
        int notes = 0;
        for (int i = 0; i < count; ++i) {
            if (!isNoteOn(midi[i].message)) continue;
            ++notes;
            if (midiData1(midi[i].message) == kDownbeat) ++downbeats;
            if (midiData1(midi[i].message) == kLocated && afterLocate.load()) ++located;
        }
        mostNotesInABlock = std::max(mostNotesInABlock, notes);
    });
    device.start();
    const int starts = 150;
    for (int i = 0; i < starts; ++i) {
        root->stop();
        root->setPosition(0.0);
        root->play();
        ASSERT_TRUE(device.waitBlocks(2 + i % 20));
        if (i % 3 == 0) {
            {
                CEngineLock lock(root->engine);  // no block between the two
                root->setPosition(kLocateTick);  // a locate while playing
                afterLocate.store(true);
            }
            ASSERT_TRUE(device.waitBlocks(2));
            afterLocate.store(false);
        }
    }
    root->stop();
    device.stop();
    // Each start plays the first note once, each locate the note it lands on.
    EXPECT_EQ(downbeats, starts);
    EXPECT_EQ(located, (starts + 2) / 3);
    EXPECT_LE(mostNotesInABlock, 1);  // a 16th is 240 ticks, a block 64
}

TEST(TransportHandoff, SelectingAProgramWhilePlayingKeepsThePositionAndNeverBunchesNotes) {
    LiveSong live;
    CProject* root = live.song.root;
    CSequencer* seq = live.song.seq;
    addProgram(seq);  // a second program: the track's lane, no parts
    selectProgram(seq, 0);
    int mostNotesInABlock = 0;
    enginetest::CurrentProject current(root);
    enginetest::DeviceThread device(64, [&](const float*, int, const KelvadMidiEvent* midi, int count) {
        int notes = 0;
        for (int i = 0; i < count; ++i) notes += isNoteOn(midi[i].message);
        mostNotesInABlock = std::max(mostNotesInABlock, notes);
    });
    root->setPosition(0.0);
    root->play();
    device.start();
    for (int i = 0; i < 200; ++i) {
        selectProgram(seq, i % 2);
        ASSERT_TRUE(device.waitBlocks(1 + i % 7));
    }
    root->stop();
    device.stop();
    EXPECT_LE(mostNotesInABlock, 1);
    EXPECT_GT(seq->positionTicks(), 0.0);
}

// Patterns picked and started from the GUI thread (the marker strip's jump,
// the pattern list's double click) while the device thread plays them:
// each switch sets the loop and the position between two blocks, and the
// blocks that follow stay inside the new pattern.
TEST(TransportHandoff, PatternsSwitchedFromTheGuiWhilePlayingLoopInsideTheNewOne) {
    LiveSong live;
    CProject* root = live.song.root;
    CSequencer* seq = live.song.seq;
    CProgram* p = live.song.program();
    seq->options[kOptMarkerTrack] = 1;
    root->loopOn = 1;
    p->loopOn = 1;
    std::vector<CMarkerPart*> markers;
    for (int i = 0; i < 4; ++i) {
        CMarkerPart* m = new CMarkerPart;
        m->start = 3840 * 4 * i;
        m->length = 960 + 480 * i;
        p->markers.add(m);
        p->patterns.add(new CPattern(m));
        markers.push_back(m);
    }
    p->jumpToPart(markers[0], true);
    enginetest::CurrentProject current(root);
    enginetest::DeviceThread device(64);
    root->setPosition(0.0);
    root->play();
    device.start();
    for (int i = 0; i < 200; ++i) {
        CMarkerPart* m = markers[(i + 1) % 4];
        p->jumpToPart(m, true);
        p->playWantedPatternNow();
        ASSERT_TRUE(device.waitBlocks(1 + i % 5));
        CEngineLock lock(root->engine);  // between two blocks
        ASSERT_EQ(p->activeMarker, m) << i;
        EXPECT_EQ(p->loopStart, m->start);
        EXPECT_EQ(p->loopEnd, m->endTick());
        EXPECT_GE(p->position, m->start) << i;
        EXPECT_LE(p->position, m->endTick()) << i;
    }
    root->stop();
    device.stop();
}
