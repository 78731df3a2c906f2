// Selecting and deselecting every part is a walk that grows with the song:
// the GUI thread does it without the engine guard, while blocks seek the
// parts and read their flags word (the mute bit). The guard is not taken
// once, and the selection bit crosses to the blocks as a single word (TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "song_fixture.h"

using namespace seqtest;

namespace {

// Instrument tracks whose lanes hold short parts of one note each, end to
// end from tick 0.
std::vector<CPart*> selectionThreadParts(Song& song, int tracks, int partsEach) {
    std::vector<CPart*> parts;
    for (int t = 0; t < tracks; ++t) {
        CTrack* track = song.addTrack(kTrackInstrument);
        for (int k = 0; k < partsEach; ++k) {
            CMidiPart* p = song.midiPart(track, 60 * k, 60);
            song.note(p, 60 * k + 10, 40 + k % 40, 100, 30);
            parts.push_back(p);
        }
    }
    return parts;
}

int selectedPartCount(const std::vector<CPart*>& parts) {
    int n = 0;
    for (CPart* p : parts) n += (p->flags & kPartSelected) ? 1 : 0;
    return n;
}

}  // namespace

TEST(PartSelectionThreads, DeselectingEveryPartOfABigSongHoldsTheGuardNotOnce) {
    Song song;
    const std::vector<CPart*> parts = selectionThreadParts(song, 32, 64);
    song.seq->selectParts(nullptr, true, true, nullptr);
    ASSERT_EQ(selectedPartCount(parts), 32 * 64);
    song.root->engine.resetHoldFigures();
    song.seq->deselectAllParts();
    song.seq->selectParts(nullptr, true, false, nullptr);
    song.seq->selectParts(nullptr, false, true, nullptr);
    EXPECT_EQ(song.root->engine.holdCount(), 0u);
    EXPECT_EQ(selectedPartCount(parts), 0);
    // A muted part stays muted through it all.
    parts[5]->flags |= kPartMuted;
    song.seq->selectParts(nullptr, true, false, nullptr);
    song.seq->deselectAllParts();
    EXPECT_EQ(parts[5]->flags & (kPartMuted | kPartSelected), kPartMuted);
}

// A loop over the first 480 ticks wraps every few blocks, and each wrap
// seeks every part of every lane.
TEST(PartSelectionThreads, SelectingAndDeselectingWhileLoopedBlocksSeekThePartsIsClean) {
    Song song;
    const std::vector<CPart*> parts = selectionThreadParts(song, 4, 24);
    song.root->loopOn = 1;
    song.program()->loopStart = 0;
    song.program()->loopEnd = 480;
    song.play();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            CProjectLock lock(song.root);
            song.block();
            blocks.fetch_add(1);
        }
    });
    int rounds = 0;
    for (; rounds < 300 || blocks.load() < 200; ++rounds) {
        song.seq->selectParts(nullptr, true, rounds % 2 == 0, nullptr);
        if (rounds % 3 == 0)
            song.seq->selectParts(nullptr, false, true, nullptr);
        else
            song.seq->deselectAllParts();
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(blocks.load(), 200);
    EXPECT_EQ(selectedPartCount(parts), 0);
}
