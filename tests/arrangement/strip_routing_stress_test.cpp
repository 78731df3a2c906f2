// The song window's strip column and the track bar's routing fields walk
// the component graph while another thread applies undo steps: cables into
// and out of tracks made and removed, tracks added, steps undone and
// redone, the selection moved. Native build, under AddressSanitizer (and
// ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "../editing/editor_song.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/object_bar_routing.h"
#include "arrangement/song_strip_key.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"

using namespace edtest;

// Builds four tracks and three components, then lets an editor thread make random changes to them
// while the test thread keeps reading strip keys and routing texts from the same song. The two
// tracks and component vectors are filled before the thread starts and only read afterwards, so
// the threads share just the song and the two atomics. Since the song's state at a given walk is
// random, the checks cover only what must hold in every state; the rest of the test is that the
// reads survive.
TEST(StripRoutingStress, StripKeysAndRoutingTextsWhileCablesChangeOnAnotherThread) {
    Song song;
    CProject* root = song.root;
    std::vector<CTrack*> tracks = {song.addTrack(kTrackInstrument), song.addTrack(kTrackAudio),
                                   song.addTrack(kTrackDrum), song.addTrack(kTrackInstrument)};
    std::vector<CComp*> comps;
    for (int i = 0; i < 3; ++i) {
        CComp* c = new CComp(root);
        c->name = CStr("Comp ") + intToStr(i);
        c->addOutputChannel()->allocBuffers(root->blockSize);
        c->addMidiInput();
        c->addAudioInput();
        root->children.add(c);
        comps.push_back(c);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(17);
        while (!stop.load()) {
            CTrack* t = tracks[rng() % tracks.size()];
            CComp* c = comps[rng() % comps.size()];
            switch (rng() % 6) {
            // The toggles make a cable or remove it, so repeated picks keep cables coming and
            // going and give undo and redo something to work on.
            case 0: toggleSourceCables(song.seq, {t}, c->firstOutputChannel()); break;
            case 1: toggleDestinationCables(song.seq, {t}, c->firstMidiInput()); break;
            case 2: toggleDestinationCables(song.seq, {t}, c->firstAudioInput()); break;
            case 3: root->undo(); break;
            case 4: root->redo(); break;
            // This case writes the track's fields directly, so it takes the project lock itself.
            default: {
                CProjectLock lock(root);
                t->flags ^= kTrackSelected;
                t->stripTarget = static_cast<int32_t>(rng() % 4);
                break;
            }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int walks = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // If one side stalls below 100 turns, the loop still ends here and the counts below fail,
    // instead of the test hanging.
    const auto limit = end + std::chrono::seconds(30);
    while ((std::chrono::steady_clock::now() < end || walks < 100 || steps.load() < 100) &&
           std::chrono::steady_clock::now() < limit) {
        // The argument is 0 for walks 0 to 7, 8 for walks 8 to 15, and so on, so both values meet
        // the changing graph.
        const CSongStripKey key = songStripKey(song.seq, walks & 8);
        EXPECT_EQ(key.bits, walks & 8);
        if (key.track) {
            EXPECT_NE(key.trackType, 0);
        }
        // The texts are dropped because the right one depends on the moment; making them walks the
        // cables.
        for (CTrack* t : tracks)
            for (int kind : {kRoutingAudioInput, kRoutingOutputChannel, kRoutingMidiOutput})
                routingFieldText(song.seq, t, kind);
        ++walks;
    }
    // The flag must be set before the join, or the editor would loop forever.
    stop.store(true);
    editor.join();
    RecordProperty("walks", walks);
    RecordProperty("steps", steps.load());
    EXPECT_GE(walks, 100);
    EXPECT_GE(steps.load(), 100);
}
