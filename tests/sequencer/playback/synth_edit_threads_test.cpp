// The synthesizer editor's undo steps (sounds and programs added, deleted,
// undone and redone) applied on the GUI thread while a device thread plays
// chords through the engine's callback, so that voices of one sound render
// side by side in pairs. Steps apply under the engine guard: a block never
// meets a voice whose sound is gone (ASan) nor a list half changed (TSan).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/cable.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/synth.h"
#include "instruments/synth_commands.h"
#include "instruments/synth_program.h"
#include "instruments/voice_pool.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

// A synthesizer (its default program) behind an instrument track that a MIDI
// In feeds, into an Audio Out, at 44.1 kHz in blocks of 256.
struct SynthEditRig {
    Song song{256, 44100.0f};
    CSynth* synth = nullptr;

    SynthEditRig() {
        CProject* root = song.root;
        root->loopOn = 0;
        CTrack* track = song.addTrack(kTrackInstrument);
        track->flags |= kTrackSelected;  // live notes reach it
        CAudioOut* out = new CAudioOut(root);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(song.frames);
        root->children.insert(0, out);
        synth = new CSynth(root);
        synth->createPins();
        synth->addProgram(synth->createDefaultProgram());
        synth->midiCables.add(synth->newMidiCable(synth, track->firstMidiOutput(), synth->firstMidiInput()));
        out->audioCables.add(out->newAudioCable(synth->firstOutputChannel(), out->firstAudioInput()));
        root->children.add(synth);
        CMidiIn* in = new CMidiIn(root);
        in->createPorts();
        in->port = -1;
        root->children.add(in);
        track->midiCables.add(track->newMidiCable(track, in->firstMidiOutput(), track->firstMidiInput()));
        currentProject.store(root);
    }
    ~SynthEditRig() { currentProject.store(nullptr); }
    SynthEditRig(const SynthEditRig&) = delete;
    SynthEditRig& operator=(const SynthEditRig&) = delete;
};

}  // namespace

TEST(SynthEditThreads, UndoStepsOnSoundsAndProgramsWhileChordsRenderInPairs) {
    SynthEditRig rig;
    CProject* root = rig.song.root;
    CSynth* synth = rig.synth;
    std::atomic<bool> running{true};
    std::atomic<uint64_t> blocks{0};
    float peak = 0.0f;  // the device thread's, read after the join
    audioDeviceStarted();
    std::thread device([&] {
        std::vector<float> l(256), r(256);
        float* outs[2] = {l.data(), r.data()};
        std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
        const int chord[4] = {48, 55, 60, 64};
        for (uint64_t b = 0; running.load(); ++b) {
            // Four notes at once every 12 blocks, released 8 blocks later:
            // their voices start together and pair up.
            int n = 0;
            if (b % 12 == 0 || b % 12 == 8)
                for (int key : chord) {
                    events[n] = KelvadMidiEvent{};
                    events[n++].message = b % 12 == 0 ? on(key, 100) : off(key, 0);
                }
            audioProcessCallback(nullptr, outs, 0, 2, 256, events.data(), n);
            for (float v : l) peak = std::max(peak, std::fabs(v));
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });

    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    // Until enough blocks ran beside the steps, however slowly a loaded
    // machine runs them (a stuck block thread still ends it).
    auto due = [&] {
        const auto t = std::chrono::steady_clock::now() - start;
        return t < std::chrono::seconds(60) && (t < std::chrono::seconds(2) || rounds < 30 || blocks.load() <= 100u);
    };
    while (due()) {
        // A second sound in the layer: each note then starts two voices.
        CSound* added = addSynthSound(synth);
        ASSERT_NE(added, nullptr);
        root->undo();
        root->redo();
        EXPECT_TRUE(deleteSound(synth, added));
        root->undo();
        root->undo();  // and the sound's adding: the layer as it was
        // A program added, then the playing one deleted and restored.
        EXPECT_TRUE(newProgram(synth));
        EXPECT_TRUE(deleteProgram(synth));
        root->undo();
        root->undo();
        root->idle();
        // The editor's lists, read back between steps.
        int sounds = 0;
        for (CSynthProgram* p : listItems<CSynthProgram>(synth->programs))
            p->forEachSound([&sounds](CSound*) { ++sounds; });
        EXPECT_GT(sounds, 0);
        if (++rounds % 10 == 0) root->clearUndoHistory();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    running.store(false);
    device.join();
    EXPECT_GT(blocks.load(), 100u);
    EXPECT_GT(peak, 0.01f);  // the chords sounded throughout
}
