// The processor windows' edits (undo steps on the rack, the chord pads and
// the arpeggiator) applied while an audio thread runs blocks of the same
// components, as the windows make them and read the lists back between
// (also under ThreadSanitizer). Steps apply under the engine guard, so a
// block never sees a list half changed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio_pin.h"
#include "engine/dsp.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "processors/arpeggiator/arp_commands.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/multieffect/multi_effect.h"
#include "test_support.h"

namespace {

constexpr int kEditFrames = 64;
constexpr int kRounds = 300;

class CountingSink : public CChordSink {
public:
    void send(double, uint32_t) override { ++sent; }
    int sent = 0;  // audio thread only
};

}  // namespace

// An audio thread renders blocks inside the engine guard while this thread edits the same rack,
// chord and arpeggiator, then reads the lists as a window would. The closing checks are modest:
// what counts is that blocks and edits overlap without a crash or a data race.
TEST(ProcessorEditThreads, WindowEditsApplyBetweenBlocksWhileTheyRun) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    project->setBlockSize(kEditFrames);
    std::unique_ptr<CMultiEffect> rack(new CMultiEffect(project.get()));
    rack->createPorts();
    rack->allocPinBuffers(kEditFrames);
    std::unique_ptr<CChord> chord(new CChord(project.get()));
    chord->createPorts();
    chord->power = 1;
    std::unique_ptr<CArpeggiator> arp(new CArpeggiator(project.get()));
    arp->createPorts();
    arp->allocPinBuffers(kEditFrames);
    arp->power = 1;

    // Presets opened into the rack and the arpeggiator join their program
    // lists between blocks, without an undo step.
    const std::string rackPreset = testTempDir() + "threads.qve", arpPreset = testTempDir() + "threads.qva";
    // Saved before the audio thread starts, so nothing else touches the programs yet; 0 means
    // success.
    ASSERT_EQ(saveFxPreset(rack.get(), CStr(rackPreset.c_str())), 0);
    ASSERT_EQ(saveArpPreset(arp.get(), CStr(arpPreset.c_str())), 0);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    CountingSink sink;
    std::thread audio([&] {
        int b = 0;
        while (!stop.load()) {
            // Without the guard there must be neither a block nor a leaveBlock, so a failed entry
            // just yields and tries again.
            if (!project->engine.enterBlock(1000)) {
                std::this_thread::yield();
                continue;
            }
            rack->prepare(kEditFrames);
            if (CAudioInPin* in = rack->firstAudioInput())
                for (int i = 0; i < kEditFrames; ++i) in->bufferL[i] = in->bufferR[i] = 0.25f;
            rack->processBlock(kEditFrames);
            chord->routeEvent(0, packMidi(0x90, 36 + (b % 4), 90), &sink);
            // The pads are pressed and released on the editing thread but drained here, so the
            // sink's plain counter is touched by one thread while blocks run.
            chord->drainPads(&sink);
            arp->prepare(kEditFrames);
            arp->firstMidiInput()->insertSorted(1.0, packMidi(0x90, 60 + (b % 5), 90), 0, 0.0f, 0, nullptr, nullptr);
            arp->processBlock(kEditFrames);
            project->engine.leaveBlock();
            blocks.fetch_add(1);
            ++b;
        }
    });

    int read = 0;
    for (int round = 0; round < kRounds; ++round) {
        addEffect(rack.get(), kAddMenuKinds[round % 8]);
        // This thread is the only one that edits the lists, so it can look at them without the
        // guard; the pointer is fetched anew because the current program may have changed.
        if (CFxProgram* p = rack->currentFxProgram())
            if (p->effectCount() > 1) moveEffectUp(rack.get(), p->effectAt(0));
        // Leaves an undone step behind now and then, so a following edit is committed while a redo
        // is still possible.
        if (round % 3 == 0) project->undo();
        if (round % 7 == 0) addFxProgram(rack.get());
        if (round % 11 == 0) deleteFxProgram(rack.get());
        if (round % 5 == 0)
            if (CFxProgram* p = rack->currentFxProgram())
                if (p->effectCount() > 3) deleteEffect(rack.get(), p->effectAt(1));

        toggleChordNote(chord.get(), round % 6, 48 + round % 24);
        // Odd rounds go up and even ones down, so over six rounds each of the three chords gets
        // one of each, undos aside.
        transposeChord(chord.get(), round % 3, round % 2 ? 1 : -1);
        chord->padNoteOn(round % 4);
        chord->padNoteOff(round % 4);
        if (round % 4 == 0) project->undo();
        if (round % 13 == 0) addChordProgram(chord.get());
        if (round % 17 == 0) deleteChordProgram(chord.get());

        if (round % 9 == 0) addArpProgram(arp.get());
        if (round % 10 == 0) deleteArpProgram(arp.get());
        if (round % 6 == 0) setArpVelocityAt(arp->currentArpProgram(), round % 256, round % 32);
        if (round % 20 == 0) openFxPreset(rack.get(), CStr(rackPreset.c_str()));
        if (round % 25 == 0) openArpPresets(arp.get(), {CStr(arpPreset.c_str())});

        // What the windows read when they rebuild and paint.
        if (CFxProgram* p = rack->currentFxProgram())
            for (int i = 0; i < p->effectCount(); ++i) read += p->effectAt(i)->type >= 0;
        // The comparisons are there to touch the effects and chords; the sum just proves that the
        // loops ran.
        if (CChordProgram* p = chord->currentChordProgram())
            for (int i = 0; i < p->chordCount(); ++i) read += p->chordAt(i)->chordName.length() >= 0;
        if (round % 50 == 0) std::this_thread::yield();
    }
    // Three more blocks must finish after the last edit. The first may have begun before it, but
    // the others run on the final lists.
    const int before = blocks.load();
    while (blocks.load() < before + 3) std::this_thread::yield();
    stop.store(true);
    // The thread uses the sink, the flags and the components by reference, so it must end before
    // they go out of scope.
    audio.join();
    EXPECT_GT(read, 0);
    EXPECT_GT(blocks.load(), 3);
    EXPECT_GE(rack->programs.count, 1);
    EXPECT_GE(chord->programs.count, 1);
    EXPECT_GE(arp->programs.count, 1);
}
