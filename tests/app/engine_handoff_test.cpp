// The whole program's model against a running audio callback: the GUI's
// walks and saves while undo steps come and go, a save that leaves the
// output alone, and a track add undone and redone. ASan and TSan.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "../engine/graph_fixture.h"
#include "engine/controller_map.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "project_fixture.h"

using namespace apptest;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// An audio track monitoring a sine that comes from outside the song,
// played out through the Audio Out.
struct MonitoredTrack {
    CProject* root;
    CSequencer* seq;
    CTrack* track;
    MonitoredTrack() {
        root = newProject();
        root->setBlockSize(64);
        root->createPorts();
        seq = new CSequencer(root);
        seq->createPorts();
        seq->setBlockSize(64);
        seq->options[kOptMonitorMode] = kModeManual;
        root->children.insert(0, seq);
        track = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
        track->monitor = 1;
        enginetest::CTestSource* sine = new enginetest::CTestSource(root, 330.0, 0.25f);
        sine->allocPinBuffers(64);
        root->children.add(sine);
        track->audioCables.add(track->newAudioCable(sine->firstOutputChannel(), track->firstAudioInput()));
        // A track's channel goes out as one of the sequencer's (as a
        // project file gives it).
        CComp* out = root->findAudioOutComp();
        CAudioCable* cable = out->newAudioCable(track->firstOutputChannel(), out->firstAudioInput());
        cable->source = seq;
        out->audioCables.add(cable);
    }
    ~MonitoredTrack() { delete root; }

    // n device blocks on a thread of their own; a block the guard skipped
    // is run again, so the output is the song's whatever the timing.
    std::vector<float> play(int blocks, bool saving) {
        std::vector<float> out;
        enginetest::CurrentProject current(root);
        std::atomic<bool> done{false};
        std::thread device([&] {
            std::vector<float> l(64), r(64);
            float* outs[2] = {l.data(), r.data()};
            for (int b = 0; b < blocks;) {
                const uint32_t skipped = root->engine.skippedBlocks();
                audioProcessCallback(nullptr, outs, 0, 2, 64, nullptr, 0);
                if (root->engine.skippedBlocks() != skipped) continue;
                out.insert(out.end(), l.begin(), l.end());
                ++b;
            }
            done.store(true);
        });
        int saves = 0;
        while (saving && !done.load()) {
            CProjectFileHost host;
            CMemStream s;
            EXPECT_TRUE(writeProject(root, &host, &s));
            ++saves;
        }
        device.join();
        if (saving) {
            EXPECT_GT(saves, 0);
        }
        return out;
    }
};

}  // namespace

TEST(EngineHandoff, ASaveWhilePlayingLeavesTheOutputSampleForSample) {
    std::vector<float> quiet, saved;
    {
        MonitoredTrack t;
        quiet = t.play(1500, false);
    }
    {
        MonitoredTrack t;
        saved = t.play(1500, true);
    }
    ASSERT_EQ(quiet.size(), saved.size());
    float peak = 0.0f;
    for (float v : quiet) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);  // the monitored input is heard
    EXPECT_EQ(std::memcmp(quiet.data(), saved.data(), quiet.size() * sizeof(float)), 0);
}

// Undo steps of the song and the synthesizer, undo and redo, idles, walks
// of the synthesizer's lists and saves, while a device thread runs blocks.
TEST(EngineHandoff, GuiWalksAndSavesWhileStepsRunAgainstARunningCallback) {
    Built b = buildProject();
    CProject* root = b.root;
    root->setBlockSize(64);
    root->play();
    enginetest::CurrentProject current(root);
    enginetest::DeviceThread device(64);
    device.start();
    const Clock::time_point start = Clock::now();
    int rounds = 0;
    // Until enough blocks ran beside the steps, however slowly a loaded
    // machine runs them (a stuck device thread still ends it).
    while (secondsSince(start) < 60.0 && (secondsSince(start) < 2.0 || rounds < 20 || device.blocks.load() <= 20u)) {
        // A track added and taken out again, with its pins and lanes.
        CUndoAction* add = root->beginUndoStep("Add track", b.seq, 0x10);
        b.seq->linkTrack(kTrackInstrument, add, -1);
        root->commitUndoStep(add, false);
        // A part into the first instrument lane, then a program for the synth.
        CLane* lane = b.seq->currentProgram()->laneOf(b.seq->trackAt(1));
        CMidiPart* part = new CMidiPart;
        part->start = 960 * (rounds % 8);
        part->length = 960;
        CUndoAction* insert = root->beginUndoStep("Insert", b.seq, 0x2);
        insert->recordInsert(part, &lane->parts, -1);
        root->commitUndoStep(insert, false);
        CUndoAction* program = root->beginUndoStep("Add", b.synth, 0x802);
        program->recordInsert(b.synth->createDefaultProgram(), &b.synth->programs, -1);
        root->commitUndoStep(program, false);
        root->undo();
        root->undo();
        root->redo();
        root->undo();
        root->undo();
        // The GUI: the idle, the synthesizer editor's lists, a save.
        root->idle();
        int sounds = 0;
        for (CSynthProgram* p : listItems<CSynthProgram>(b.synth->programs))
            p->forEachSound([&sounds](CSound*) { ++sounds; });
        EXPECT_GT(sounds, 0);
        if (rounds % 4 == 0) {
            CProjectFileHost host;
            CMemStream s;
            EXPECT_TRUE(writeProject(root, &host, &s));
        }
        if (++rounds % 10 == 0) root->clearUndoHistory();
    }
    device.stop();
    EXPECT_GT(device.blocks.load(), 20u);
    root->stop();
    delete root;
}

TEST(EngineHandoff, UndoAndRedoOfATrackAddRestorePinsCablesAndMappings) {
    Built b = buildProject();
    CProject* root = b.root;
    CSequencer* seq = b.seq;
    const int pinsBefore = seq->midiInputs.count + seq->midiOutputs.count + seq->outputChannels.count;
    CUndoAction* add = root->beginUndoStep("Add track", seq, 0x10);
    CTrack* track = seq->linkTrack(kTrackInstrument, add, -1)->track;
    root->commitUndoStep(add, false);
    const int pinsWith = seq->midiInputs.count + seq->midiOutputs.count + seq->outputChannels.count;
    EXPECT_GT(pinsWith, pinsBefore);
    // The new track plays the synthesizer, and a controller is mapped to it.
    CMidiCable* cable = b.synth->newMidiCable(b.synth, track->firstMidiOutput(), b.synth->firstMidiInput());
    CUndoAction* connect = root->beginUndoStep("Connect", root, 0);
    connect->recordInsert(cable, &b.synth->midiCables, -1);
    root->commitUndoStep(connect, false);
    CControllerMap* map = static_cast<CControllerMap*>(root->controllerMaps.getAt(0));
    CControllerMapping* m = new CControllerMapping;
    m->owner = track;
    m->target = track;
    m->controller = 11;
    map->mappings.add(m);

    for (int round = 0; round < 3; ++round) {
        root->undo();  // the cable
        root->undo();  // the track
        EXPECT_EQ(seq->midiInputs.count + seq->midiOutputs.count + seq->outputChannels.count, pinsBefore);
        EXPECT_LT(b.synth->midiCables.indexOf(cable), 0);
        EXPECT_LT(seq->tracks.indexOf(track), 0);
        EXPECT_EQ(m->target, nullptr);  // out of service while the track is out
        root->redo();
        root->redo();
        EXPECT_EQ(seq->midiInputs.count + seq->midiOutputs.count + seq->outputChannels.count, pinsWith);
        EXPECT_GE(b.synth->midiCables.indexOf(cable), 0);
        EXPECT_GE(seq->tracks.indexOf(track), 0);
        EXPECT_EQ(m->target, track);
        EXPECT_EQ(m->owner, track);
    }
    delete root;
}
